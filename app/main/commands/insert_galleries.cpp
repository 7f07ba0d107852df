/*
 * Fills the shape and text-style lists with icons painted at run time, starts a character map
 * program, and reads a text file into a list line by line. The constructor wires it up: a ribbon
 * page change or a mouse press reaching the main window runs LoadShapeGallery, and two buttons run
 * the text gallery and the symbol handler. Controls are looked up by name through the context on
 * each use, so no list or panel pointer is kept between calls. LoadSlogans stands apart and works
 * only on what it is given.
 */
#include "app/main/commands/insert_galleries.h"

#include "app/main/main_context.h"
#include "app/main/ribbon/ribbon.h"
#include "app/services/desktop_services.h"
#include "platform/regular_file.h"

#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStringDecoder>
#include <QToolButton>
#include <cmath>

namespace {

// The position of a caption is the index ShapeIcon switches on, so both must change together. A
// caption added without its own case would get the curve of the default branch, as "Custom" at
// index 9 does.
const char* const kShapeCaptions[] = {"Rectangle", "Rounded", "Line",      "Ellipse", "Triangle",
                                      "Pentagon",  "Star",    "Trapezoid", "Rhombus", "Custom"};
constexpr int kTextStyles = 6;
constexpr int kIcon = 32;
// A slogans file larger than this is no list of taglines.
constexpr qint64 kMaxSlogansBytes = 4 * 1024 * 1024;

// Points start at the top, since -pi/2 points up with y growing downwards, and run clockwise. With
// inner above 0 the point count doubles and the radii alternate, which makes a star: Regular(5,
// 13, 5.5, centre) gives ten points 36 degrees apart, the even ones at 13 and the odd ones at 5.5.
// With inner 0 the same five corners lie 72 degrees apart on one circle.
QPolygonF Regular(int corners, double radius, double inner, QPointF centre)
{
    QPolygonF polygon;
    const int points = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        const double r = inner > 0 && i % 2 ? inner : radius;
        const double angle = -M_PI / 2 + 2 * M_PI * i / points;
        polygon << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    return polygon;
}

// The gallery's pictures, drawn rather than shipped: one per shape kind.
QIcon ShapeIcon(int index)
{
    QPixmap pixmap(kIcon, kIcon);
    // A new pixmap has undefined content, so it must be cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x15, 0x42, 0x8b), 1.5));
    p.setBrush(QColor(0x7f, 0xa7, 0xdf));
    const QRectF box(4, 6, 24, 20);
    const QPointF centre(16, 16);
    switch (index) {
    case 0:
        p.drawRect(box);
        break;
    case 1:
        p.drawRoundedRect(box, 5, 5);
        break;
    case 2:
        p.drawLine(QPointF(4, 26), QPointF(28, 6));
        break;
    case 3:
        p.drawEllipse(box);
        break;
    case 4:
        p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28, 27), QPointF(4, 27)}));
        break;
    case 5:
        p.drawPolygon(Regular(5, 12, 0, centre));
        break;
    case 6:
        p.drawPolygon(Regular(5, 13, 5.5, centre));
        break;
    case 7:
        p.drawPolygon(QPolygonF({QPointF(10, 7), QPointF(22, 7), QPointF(28, 25), QPointF(4, 25)}));
        break;
    case 8:
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(28, 16), QPointF(16, 29), QPointF(4, 16)}));
        break;
    // The curve is open. With the brush still set, drawPath would fill the area between the curve
    // and the straight line joining its ends.
    default: {
        QPainterPath path(QPointF(4, 24));
        path.cubicTo(QPointF(8, 2), QPointF(20, 30), QPointF(28, 8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    }
    }
    return QIcon(pixmap);
}

// The text styles: plain, outlined, shadowed, bold, italic and coloured letters.
QIcon TextIcon(int index)
{
    QPixmap pixmap(kIcon, kIcon);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size, not a point size, keeps the letters inside the 32 pixel icon at any screen
    // resolution.
    font.setPixelSize(18);
    font.setBold(index == 3);
    font.setItalic(index == 4);
    QPainterPath path;
    path.addText(QPointF(3, 23), font, QStringLiteral("Ab"));
    // The shadow is painted first, two pixels right and down, so that the letters filled below
    // cover it.
    if (index == 2)
        p.fillPath(path.translated(2, 2), QColor(0x90, 0x90, 0x90));
    // Style 1 is only stroked and stays hollow. The other styles are filled, 5 in red and the rest
    // in blue; 3 and 4 differ from 0 through the font alone.
    if (index == 1)
        p.strokePath(path, QPen(QColor(0x15, 0x42, 0x8b), 1));
    else
        p.fillPath(path, index == 5 ? QColor(0xc0, 0x30, 0x30) : QColor(0x15, 0x42, 0x8b));
    return QIcon(pixmap);
}

} // namespace

TInsertGalleries::TInsertGalleries(IMainContext& context) : FContext(context)
{
    auto* ribbon = FContext.Control<TRibbon>(QStringLiteral("AdvToolBarPager"));
    connect(ribbon, &TRibbon::Changed, this, [this] { LoadShapeGallery(); });
    // The text bar may have no option button; then the text gallery gets no click handler.
    if (QToolButton* option =
            FContext.Control<TRibbonToolBar>(QStringLiteral("AdvToolBarText"))->OptionButton())
        connect(option, &QToolButton::clicked, this, [this] { ToggleTextGallery(); });
    connect(FContext.Control<QToolButton>(QStringLiteral("btnInsertSymbol")), &QToolButton::clicked, this,
            [this] { InsertSymbol(); });
    // The filter sees events delivered to the window itself, so a press that a child widget
    // accepts does not arrive here.
    FContext.MainWindow()->installEventFilter(this);
}

bool TInsertGalleries::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only observed: the base class returns false, and the window still handles the
    // event as usual.
    if (watched == FContext.MainWindow() && event->type() == QEvent::MouseButtonPress)
        LoadShapeGallery();
    return QObject::eventFilter(watched, event);
}

void TInsertGalleries::LoadShapeGallery()
{
    // This runs inside event and signal handlers, where an exception must not travel on into Qt. A
    // failing step ends the work, and what was done before it stays.
    try {
        for (const char* name : {"AdvToolBarEmbossTool", "AdvToolBarBlurTools", "AdvToolBarFrameTool",
                                 "AdvToolBarMaskTools", "AdvToolBarSepiaTool"})
            FContext.Control<QWidget>(QString::fromLatin1(name))->hide();
        auto* shadow = FContext.Control<QWidget>(QStringLiteral("AdvToolBarShadowTool"));
        shadow->setFixedWidth(885);
        shadow->show();
        for (const char* name : {"AdvPageControl1", "ListViewText", "ConceptInfoPanel"})
            FContext.Control<QWidget>(QString::fromLatin1(name))->hide();
        auto* shapes = FContext.Control<QListWidget>(QStringLiteral("LvShapesList"));
        // Clearing deletes the old items, so any selection in the gallery is lost and item
        // pointers must not be kept across calls. Without it each run would append ten more
        // entries.
        shapes->clear();
        for (int i = 0; i < int(std::size(kShapeCaptions)); ++i)
            shapes->addItem(new QListWidgetItem(ShapeIcon(i), QString::fromLatin1(kShapeCaptions[i])));
        // The layer grid's panel: moved only when it is elsewhere, as this runs on every press.
        auto* panel = FContext.Control<QWidget>(QStringLiteral("EffectPanel"));
        auto* host = FContext.Control<QWidget>(QStringLiteral("Panel2"));
        if (panel->parentWidget() != host) {
            // setParent hides the widget it moves, which is why show follows once the panel has
            // its new place.
            panel->setParent(host);
            if (host->layout())
                host->layout()->addWidget(panel);
            panel->show();
        }
    } catch (...) {
    }
}

void TInsertGalleries::ToggleTextGallery()
{
    try {
        auto* gallery = FContext.Control<QListWidget>(QStringLiteral("ListViewText"));
        // isHidden tells whether the list itself was hidden, even while a parent is not on screen,
        // so the toggle does not depend on the visible page. LoadShapeGallery hides this list too,
        // so the next toggle after it opens the gallery.
        if (!gallery->isHidden()) {
            gallery->hide();
            return;
        }
        gallery->clear();
        for (int i = 0; i < kTextStyles; ++i)
            gallery->addItem(new QListWidgetItem(TextIcon(i), QStringLiteral("shape%1").arg(i + 1)));
        gallery->show();
    } catch (...) {
    }
}

void TInsertGalleries::InsertSymbol()
{
    svc::IProcessStarter& processes = *svc::DesktopServices().Processes;
    // The order is the order of preference. The search ends at the first program found, whatever
    // comes of starting it.
    for (const char* program : {"gnome-characters", "gucharmap", "kcharselect"}) {
        if (!processes.FindProgram(QString::fromLatin1(program)).isEmpty()) {
            processes.StartDetached(QString::fromLatin1(program), {});
            return;
        }
    }
}

void LoadSlogans(QListWidget& list, const QString& fileName, QProgressBar* bar)
{
    if (bar) {
        bar->setRange(0, 100);
        bar->show();
    }
    try {
        // The whole file is read and decoded before the first item is added, so a failed read
        // leaves the list as the caller passed it. Items are appended; the list is not cleared
        // here.
        const QByteArray bytes = plat::ReadRegularFile(fileName, kMaxSlogansBytes);
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(bytes);
        // Without this, each item from a file with CR LF line ends would keep a carriage return at
        // its end.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lines = text.split('\n');
        // A final line break makes split return an empty last piece: "a\nb\n" gives "a", "b" and
        // "". Only that one piece is dropped, so blank lines further up remain as empty items, and
        // an empty file adds none.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (int i = 0; i < lines.size(); ++i) {
            // Counting from i + 1 lets the last line reach 100: three lines show 33, 67 and 100.
            if (bar)
                bar->setValue(int(std::nearbyint(100.0 * (i + 1) / lines.size())));
            list.addItem(lines[i]);
        }
    } catch (const std::exception&) {
        // No file: the list stays as far as it was filled.
    }
    // Placed after the handler so that the bar also disappears when the file could not be read.
    if (bar)
        bar->hide();
}
