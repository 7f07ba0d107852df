// The dock panels (layout at start, width limits, auto-hide and the slide-out), and the canvas's
// drops: files from the desktop and shapes dragged between pages.
#include "app/main/canvas_input.h"
#include "app/main/commands/shape_move.h"
#include "app/main/panels/auto_hide_bar.h"
#include "app/main/panels/dock_panels.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/sync/document_events.h"
#include "app/main/sync/shape_panels.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_snap_bitmap.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "platform/exception.h"
#include "tests/app/main/support/main_test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <functional>

namespace {

using maintest::MainWindowTest;

// The base of all tests in this file: a main window that is shown at a fixed size, because dock
// widths, slide-outs and drop points mean something only once the window is laid out.
class PanelsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Form->resize(1280, 800);
        Form->show();
        // Lets the layout settle before a test reads sizes or positions.
        Pump();
    }
    TDockPanel* Dock(const char* name) const { return C<TDockPanel>(name); }
};

TEST_F(PanelsTest, PanelsAtStart)
{
    struct Case {
        const char* Name;
        const char* Caption;
        Qt::DockWidgetArea Side;
        bool Visible;
    };
    const Case cases[] = {
        {"DockpanelLeft2", "Objects", Qt::LeftDockWidgetArea, true},
        {"DockPanelLeft3", "Taglines", Qt::LeftDockWidgetArea, true},
        {"dockpanelLeft1", "Concept & Info", Qt::LeftDockWidgetArea, true},
        {"DockPanelRight1", "Layers", Qt::RightDockWidgetArea, true},
        {"DockPanelRight2", "Alignment", Qt::RightDockWidgetArea, true},
        {"dockPanelRight3", "Advanced Tools", Qt::RightDockWidgetArea, true},
        {"dockTemplatePreview", "Template Preview", Qt::LeftDockWidgetArea, false},
    };
    for (const Case& c : cases) {
        TDockPanel* dock = Dock(c.Name);
        EXPECT_EQ(dock->windowTitle(), c.Caption);
        EXPECT_EQ(Form->dockWidgetArea(dock), c.Side) << c.Name;
        // PanelVisible() is not the opposite of isHidden(): it stays true for an auto-hidden
        // panel, whose dock widget is hidden while its tab remains.
        EXPECT_EQ(dock->PanelVisible(), c.Visible) << c.Name;
        EXPECT_FALSE(dock->AutoHide()) << c.Name;
        // Only leaves a picture to look at; nothing is compared with it.
        apptest::SaveScreenshot(*dock->Content(), QStringLiteral("panel-") + c.Name);
    }
}

TEST_F(PanelsTest, RightPanelsKeepTheirWidthLimits)
{
    for (const char* name : {"DockPanelRight1", "DockPanelRight2", "dockPanelRight3"}) {
        TDockPanel* dock = Dock(name);
        EXPECT_EQ(dock->minimumWidth(), 100) << name;
        EXPECT_EQ(dock->maximumWidth(), 240) << name;
        // Dragged beyond a limit, the panel stays at it.
        for (const int asked : {300, 50}) {
            Form->resizeDocks({dock}, {asked}, Qt::Horizontal);
            Pump();
            EXPECT_GE(dock->width(), 100) << name << " asked " << asked;
            EXPECT_LE(dock->width(), 240) << name << " asked " << asked;
        }
    }
    // The loop proves only that the width stays in range, which a panel that never moved would
    // pass too. Here the panel has to grow to exactly 240.
    Form->resizeDocks({Dock("DockPanelRight1")}, {300}, Qt::Horizontal);
    Pump();
    EXPECT_EQ(Dock("DockPanelRight1")->width(), 240);
}

TEST_F(PanelsTest, AutoHiddenPanelCollapsesToATabAndSlidesOutForANewShape)
{
    TDockPanel* advanced = Dock("dockPanelRight3");
    int changes = 0;
    // Counts changes of the mode only. It stands at 1 after pinning and at 2 at the end, so
    // sliding out and back in between must not emit the signal.
    QObject::connect(advanced, &TDockPanel::AutoHideChanged, [&changes](bool) { ++changes; });
    advanced->PinButton()->click();
    EXPECT_TRUE(advanced->AutoHide());
    EXPECT_EQ(changes, 1);
    // Collapsed means that the dock widget is hidden and its tab is on the side bar, while the
    // panel still counts as visible and has not slid out.
    EXPECT_TRUE(advanced->isHidden());
    EXPECT_TRUE(advanced->PanelVisible());
    EXPECT_TRUE(C<TAutoHideBar>("barAutoHideRight")->HasTab(advanced));
    EXPECT_FALSE(advanced->SlidOut());

    // A new shape slides the hidden panel out over the canvas.
    auto star = std::make_unique<TdtpStarShape>();
    // The document takes over the shape, so a plain pointer is kept for the calls that follow.
    TdtpStarShape* raw = star.get();
    Doc().AddShape(std::move(star));
    // Called by hand in place of the end of an insertion; adding the shape through the document is
    // not the whole of what a user's insertion does.
    Form->Events().ShapeInsertClosed(raw);
    Pump();
    EXPECT_TRUE(advanced->SlidOut());
    EXPECT_TRUE(advanced->AutoHide());
    raw->SetSelected(true);
    Form->ShapePanels().UpdateRibbonForSelection();
    // The slide ends.
    QTest::qWait(250);
    apptest::SaveScreenshot(*Form, "main-slide-out");

    // A click on the canvas slides it back.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Doc().viewport()->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns after the press has been handled, so the state can be checked at once.
    QApplication::sendEvent(Doc().viewport(), &press);
    EXPECT_FALSE(advanced->SlidOut());

    // Pinned again, it is docked again.
    advanced->SetAutoHide(false);
    EXPECT_FALSE(advanced->isHidden());
    EXPECT_FALSE(C<TAutoHideBar>("barAutoHideRight")->HasTab(advanced));
    EXPECT_EQ(changes, 2);
}

TEST_F(PanelsTest, TheWheelScrollsADockOverBoxesTheUserHasNotFocused)
{
    auto text = std::make_unique<TdtpWavyText>();
    TdtpWavyText* raw = text.get();
    // The text needs a size, a font and the selection before the ribbon is updated, since the
    // panel's text tools are filled from the selected shape and the values below are read from it.
    raw->SetDocSize(40, 20);
    Doc().AddShape(std::move(text));
    raw->SetFontName(QStringLiteral("DejaVu Sans"));
    raw->SetFontHeight(12);
    raw->SetSelected(true);
    Form->ShapePanels().UpdateRibbonForSelection();
    Form->RefreshShapeTools();
    // Short enough that its text tools scroll.
    Dock("dockPanelRight3")->setFixedHeight(200);
    Pump();
    auto* scroll = C<QScrollArea>("ScrollBoxRight");
    QScrollBar* bar = scroll->verticalScrollBar();
    // Without a range to scroll, none of the checks below could tell a scrolled dock from one that
    // stands still.
    ASSERT_GT(bar->maximum(), 0);

    // Sends a wheel event to the centre of a widget. Qt counts 120 units for one notch, and a
    // negative number turns the wheel towards the user, which raises the value of the scroll bar.
    const auto wheel = [](QWidget* over, int notches) {
        const QPointF at = QRectF(over->rect()).center();
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    };
    // Value reads the shape and not the control, so it catches a wheel turn that went through the
    // control into the document.
    struct Case {
        const char* Control;
        std::function<QString()> Value;
    };
    const Case cases[] = {
        {"AdvHomeTextFont", [raw] { return raw->FontName(); }},
        {"AdvComboBoxFontSize", [raw] { return QString::number(raw->FontHeight()); }},
        {"XiTrackBar1", [raw] { return QString::number(raw->FontHeight()); }},
    };
    for (const Case& c : cases) {
        auto* control = C<QWidget>(QString::fromLatin1(c.Control));
        // Puts the focus on the canvas, since the round before left it in its control.
        Doc().setFocus();
        // Starts in the middle: at the maximum a turn downwards could not raise the value, and the
        // check would fail for the wrong reason.
        bar->setValue(bar->maximum() / 2);
        const int top = bar->value();
        const QString before = c.Value();
        wheel(control, -1);
        EXPECT_EQ(c.Value(), before) << c.Control;
        EXPECT_GT(bar->value(), top) << c.Control << " scrolls the dock";
        // Turning the wheel over a control must not give it the focus either, or the next notch
        // would change its value.
        EXPECT_FALSE(control->hasFocus()) << c.Control;

        // Once the user has put the focus into the control, the wheel is its own.
        control->setFocus();
        const int scrolled = bar->value();
        wheel(control, -1);
        // With the focus in the control the dock has to stand still. What the control does with
        // the notch is not checked.
        EXPECT_EQ(bar->value(), scrolled) << c.Control;
    }
}

// Every command that shows a panel: a closed panel comes back docked, an auto-hidden one keeps its
// side tab, stays out of the dock area and slides its contents out.
TEST_F(PanelsTest, CommandsShowPanelsAsThePanelsShowThemselves)
{
    // Clicks a control as a user would. If it sits on a ribbon page, that page is made the active
    // one first, because a control on a page in the background is not shown; for a control outside
    // the ribbon the pages stay as they are.
    const auto click = [this](QWidget* control) {
        for (int page = 0; page < Form->Ribbon()->PageCount(); ++page)
            if (Form->Ribbon()->Page(page)->isAncestorOf(control))
                Form->Ribbon()->SetActivePage(page);
        Pump();
        // A button that drops down its menu on the press would wait in it: the menu is closed.
        QTimer::singleShot(300, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // The button part, away from a drop-down arrow.
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(4, control->height() / 2));
        Pump();
    };
    struct Case {
        const char* Command;
        const char* Dock;
        std::function<void()> Run;
    };
    const Case cases[] = {
        {"ribbon Align", "DockPanelRight2", [&] { click(C<QToolButton>("AdvGlowMenuButton3")); }},
        {"Advanced Alignment", "DockPanelRight2", [&] { Form->Action("AdvancedAlignment1")->trigger(); }},
        {"Layers option", "DockPanelRight1",
         [&] { click(C<TRibbonToolBar>("AdvToolBarLayers")->OptionButton()); }},
        {"Tools option", "dockPanelRight3",
         [&] { click(C<TRibbonToolBar>("AdvToolBarTools")->OptionButton()); }},
        {"ribbon Object", "DockpanelLeft2", [&] { click(C<QToolButton>("AdvGlowButtonObject")); }},
        {"ribbon canvas New", "dockpanelLeft1", [&] { click(C<QToolButton>("AdvGBtnNew")); }},
        {"View menu Layers", "DockPanelRight1", [&] { Form->Action("AdvPreviewViewMenuItem4")->trigger(); }},
    };
    // Each command runs twice on its panel: first with the panel pinned and closed, then with it
    // auto-hidden. Some commands share a panel, so each round sets the starting state itself and
    // pins the panel again at the end.
    for (const Case& c : cases) {
        TDockPanel* dock = Dock(c.Dock);
        // Pinned first, so that closing starts from a docked panel and not from a side tab.
        dock->SetAutoHide(false);
        dock->HidePanel();
        c.Run();
        EXPECT_TRUE(dock->PanelVisible()) << c.Command;
        EXPECT_FALSE(dock->isHidden()) << c.Command;

        // The panel is open again after the first run, so this collapses it to its tab. The second
        // run must slide it out and leave the mode as it is.
        dock->SetAutoHide(true);
        c.Run();
        EXPECT_TRUE(dock->AutoHide()) << c.Command;
        EXPECT_TRUE(dock->isHidden()) << c.Command << ": docked again";
        EXPECT_TRUE(dock->PanelVisible()) << c.Command;
        EXPECT_TRUE(dock->SlidOut()) << c.Command << ": nothing shown";
        // The tab has to be on the bar of the side where the panel is docked, and it stays there
        // while the contents are out.
        EXPECT_TRUE(C<TAutoHideBar>(Form->dockWidgetArea(dock) == Qt::LeftDockWidgetArea ? "barAutoHideLeft"
                                                                                         : "barAutoHideRight")
                        ->HasTab(dock))
            << c.Command;
        dock->SetAutoHide(false);
    }
}

// A right click on a panel's caption or on a side bar opens no list of panels and bars that would
// show them past their own showing.
TEST_F(PanelsTest, NoWindowPopupListsPanelsAndBars)
{
    // Puts a tab on the right bar, so that there is a bar to click on. The last check of the test
    // makes sure that the clicks did not bring this panel back.
    Dock("DockPanelRight2")->SetAutoHide(true);
    for (QWidget* target : {Dock("dockPanelRight3")->titleBarWidget(),
                            static_cast<QWidget*>(C<TAutoHideBar>("barAutoHideRight"))}) {
        bool popped = false;
        // A popup may run its own event loop inside sendEvent(), so the timer both notes it and
        // closes it. Without that the test would hang.
        QTimer::singleShot(200, [&popped] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popped = true;
                popup->close();
            }
        });
        const QPoint at(5, 5);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menu);
        // Longer than the 200 ms of the timer, so that it has fired before popped is read and
        // before the variable it refers to goes out of scope.
        QTest::qWait(300);
        EXPECT_FALSE(popped) << target->objectName().toStdString();
    }
    EXPECT_TRUE(Dock("DockPanelRight2")->isHidden());
}

// At the window's first size and at a larger one, every control of the Alignment, Advanced Tools and Layers
// panels lies inside the panel and shows its whole caption.
TEST_F(PanelsTest, PanelControlsFitTheirPanels)
{
    auto* advanced = C<TAdvancedToolsPanel>("dockPanelRight3");
    advanced->ScrollBox()->show();
    // Every container at once, as the tools stack them.
    int top = 0;
    // Shows all containers together, one below the other, where the selection would normally
    // decide which are shown. With heights of 100 and 60 they would start at 0 and 100, and the
    // host would become 160 high.
    for (const QString& name : TAdvancedToolsPanel::ContainerNames()) {
        auto* container = C<QWidget>(name);
        container->show();
        container->move(0, top);
        top += container->height();
    }
    // The containers are moved by hand, so the host has to be made high enough by hand as well.
    // Its width stays, since the width is what is tested.
    advanced->Host()->resize(advanced->Host()->width(), top);
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        Form->resize(size);
        for (const char* name : {"DockPanelRight2", "dockPanelRight3", "DockPanelRight1"}) {
            TDockPanel* dock = Dock(name);
            // Alignment and Layers share a place: the one looked at comes to the front.
            dock->ShowPanel();
            Pump();
            // findChild() searches below the content but does not consider the content itself,
            // which in some panels is the scroll area. Hence the second attempt with a cast.
            QScrollArea* scroll = dock->Content()->findChild<QScrollArea*>();
            if (!scroll)
                scroll = qobject_cast<QScrollArea*>(dock->Content());
            ASSERT_TRUE(scroll) << name;
            QWidget* view = scroll->viewport();
            const QString at = QStringLiteral("%1 at %2").arg(name).arg(size.width());
            // Nothing is wider than the panel, so it needs no sideways scrolling.
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << at.toStdString();
            for (QWidget* control : scroll->widget()->findChildren<QWidget*>()) {
                // Buttons and labels must show their whole caption and lie within the panel. For
                // the boxes and sliders below only the position is checked.
                const bool text = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control);
                const bool box = qobject_cast<QAbstractSpinBox*>(control) ||
                                 qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                                 qobject_cast<QSlider*>(control);
                // Leaves out what is not shown and what is neither kind of control. Children of
                // combo and spin boxes, such as their inner line edit, are left out too, because
                // the box around them is measured. isVisibleTo() also rules out controls inside a
                // hidden container.
                if (control->isHidden() || !control->isVisibleTo(dock) || !(text || box) ||
                    qobject_cast<QComboBox*>(control->parentWidget()) ||
                    qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                    continue;
                // QRect::right() is left + width - 1, hence the - 1 in the comparison: a control
                // 200 wide at 0 in a view 200 wide ends at 199 and fits. The lower edge is not
                // checked, since the panels may scroll downwards.
                const QRect inView(control->mapTo(view, QPoint(0, 0)), control->size());
                EXPECT_LE(inView.right(), view->width() - 1)
                    << control->objectName().toStdString() << " " << at.toStdString();
                if (text)
                    EXPECT_GE(control->width(), control->minimumSizeHint().width())
                        << control->objectName().toStdString() << " cut, " << at.toStdString();
            }
            apptest::SaveScreenshot(*dock, QStringLiteral("fit-%1").arg(at).replace(' ', '-'));
        }
    }
}

// ---- Files dropped on the canvas ----

class DropTest : public PanelsTest {
protected:
    // Saves three pictures of 20 x 20 that differ only in their red part (0, 40 and 80), so that a
    // pixel tells which of them a shape holds.
    void SetUp() override
    {
        PanelsTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(QColor(40 * i, 100, 200));
            const QString path = Dir.path() + QStringLiteral("/picture%1.png").arg(i);
            ASSERT_TRUE(image.save(path));
            Pictures << path;
        }
        // In viewport coordinates, and away from the centre of the canvas. The page starts empty,
        // so the first drop here hits no shape.
        Point = Doc().viewport()->rect().center() - QPoint(100, 100);
    }
    // Hands the event straight to the canvas input, without a drag by the system. The event must
    // be reported as handled even when nothing in it can be placed, as with a browser link. The
    // data may live on the stack because it is used only during the call.
    void Drop(const QList<QUrl>& urls, QPoint point)
    {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(Form->CanvasInput().HandleCanvasEvent(&drop));
    }
    // A step is a command that does not continue the group of the one before it.
    int UndoSteps() const
    {
        int count = 0;
        for (int i = 0; i < Doc().UndoCount(); ++i)
            count += Doc().UndoList().UndoCommand(i)->Group ? 0 : 1;
        return count;
    }
    static QList<QUrl> Urls(const QStringList& files)
    {
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        return urls;
    }

    // Removes the pictures from disk when the fixture is destroyed.
    QTemporaryDir Dir;
    QStringList Pictures;
    QPoint Point;
};

TEST_F(DropTest, FilesLandAtGrowingOffsetsInTheirOrder)
{
    QList<QPair<QString, QPoint>> placed;
    // Replaces the placing itself, so this test sees only which files are passed on and where, and
    // no shape is added.
    Form->CanvasInput().DropImage = [&](const QString& file, QPoint at) { placed.append({file, at}); };
    Drop(Urls(Pictures), Point);
    ASSERT_EQ(placed.size(), 3);
    // Drop() takes viewport coordinates, but the placing receives global ones.
    const QPoint origin = Doc().viewport()->mapToGlobal(Point);
    // The distance grows by 10 with every file: 0, then 0 + 10 = 10, then 10 + 20 = 30, both to
    // the right and downwards.
    const int offsets[] = {0, 10, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(placed[i].first, Pictures[i]);
        EXPECT_EQ(placed[i].second, origin + QPoint(offsets[i], offsets[i])) << i;
    }
}

TEST_F(DropTest, ADroppedFileBecomesANamedLimitedSelectedPicture)
{
    Drop(Urls({Pictures[0]}), Point);
    ASSERT_EQ(Doc().GetShapeCount(), 1);
    TdtpShape* shape = Doc().GetShapes(0);
    // The picture gets a generated name, here the first one of an empty document. It also becomes
    // both the selected and the focused shape.
    EXPECT_EQ(shape->Name(), "Object1");
    EXPECT_FLOAT_EQ(shape->Constraints().MaxWidth, 200);
    EXPECT_FLOAT_EQ(shape->Constraints().MaxHeight, 200);
    EXPECT_TRUE(shape->Selected());
    EXPECT_EQ(Form->FocusedShape(), shape);
    EXPECT_TRUE(svc::RoutineState().ToolSyncEnabled);
    auto* effects = dynamic_cast<TdtpEffectShape*>(shape);
    // The cast has to succeed before the effect slots can be counted.
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->GetEffectCount(), svc::kEffectSlotCount);
}

TEST_F(DropTest, BadFilesOtherLinksAndDropsOutsideAddNothing)
{
    const QString text = Dir.path() + "/notes.txt";
    apptest::WriteFile(text, "no picture");
    // A file that is no picture adds nothing; the next one still lands.
    Drop(Urls({text, Pictures[0]}), Point);
    // One shape from two files: the text file is passed over without ending the loop over the
    // rest.
    EXPECT_EQ(Doc().GetShapeCount(), 1);
    // Browser links are no files.
    Drop({QUrl("https://example.com/picture.png")}, Point);
    EXPECT_EQ(Doc().GetShapeCount(), 1);
    QMimeData data;
    // In a mixed drop the web link is left out and the local file is kept.
    data.setUrls({QUrl("https://example.com/a.png"), QUrl::fromLocalFile(Pictures[1])});
    EXPECT_EQ(TCanvasInput::LocalFiles(data), QStringList{Pictures[1]});
    // Outside the canvas nothing lands.
    Form->CanvasInput().DropFiles(Pictures, QPoint(-50, -50));
    EXPECT_EQ(Doc().GetShapeCount(), 1);
}

TEST_F(DropTest, APictureDroppedOnAPictureReplacesIt)
{
    Drop(Urls({Pictures[0]}), Point);
    ASSERT_EQ(Doc().GetShapeCount(), 1);
    TdtpShape* first = Doc().GetShapes(0);
    const QString name = first->Name();
    // The middle of the picture, converted from document units to the viewport pixels that Drop()
    // expects.
    const QPoint onPicture = Doc()
                                 .DocToScreen(QPointF(first->DocLeft() + first->DocWidth() / 2,
                                                      first->DocTop() + first->DocHeight() / 2))
                                 .toPoint();
    Drop(Urls({Pictures[2]}), onPicture);
    EXPECT_EQ(Doc().GetShapeCount(), 1);
    // The name is compared as well, because a count of one would also fit a shape that was removed
    // and replaced by a newly named one.
    EXPECT_EQ(Doc().GetShapes(0)->Name(), name);
}

// What the canvas shows at the picture's top-left pixel; 0 for a shape without a picture.
TColor32 FirstPixel(TdtpShape* shape)
{
    // A shape of another kind yields 0 here, the same as a picture shape without a bitmap.
    auto* picture = dynamic_cast<TdtpBitmapShape*>(shape);
    if (!picture)
        return 0;
    TResourceAccess access(picture->Image());
    const TBitmap32* bitmap = picture->Image().Bitmap();
    return bitmap ? bitmap->Pixel(0, 0) : 0;
}

// Whether a picture frame shows its "Place image here" children; false for other shapes.
bool PromptShows(TdtpShape* shape)
{
    // Only the first child is asked, and a shape without children counts as showing no prompt.
    return shape->GetShapeCount() > 0 && shape->GetShapes(0)->Visible();
}

TEST_F(DropTest, APictureDroppedOnAPictureShapeIsOneStepThatUndoTakesBack)
{
    // 60 x 20 against the square pictures of the fixture, so that the replacement has to change
    // the box. Its colour 250, 20, 20 is FA, 14, 14 in hexadecimal, which with full opacity gives
    // the 0xFFFA1414 expected below.
    QImage wide(60, 20, QImage::Format_ARGB32);
    wide.fill(QColor(250, 20, 20));
    const QString replacement = Dir.path() + "/wide.png";
    ASSERT_TRUE(wide.save(replacement));
    const QString text = Dir.path() + "/notes.txt";
    apptest::WriteFile(text, "no picture");

    struct Case {
        // Make builds the shape in the reset document and returns it. Whatever undo commands that
        // takes are part of the count taken before the drop.
        const char* Name;
        std::function<TdtpShape*()> Make;
    };
    const Case cases[] = {
        {"frame with a picture",
         [&] {
             Drop(Urls({Pictures[0]}), Point);
             return Doc().GetShapes(Doc().GetShapeCount() - 1);
         }},
        {"frame without a picture",
         [&] {
             auto frame = std::make_unique<TdtpSnapBitmap>();
             TdtpShape* raw = frame.get();
             Doc().AddShape(std::move(frame));
             raw->SetDocPosition(20, 30);
             return raw;
         }},
        {"plain picture shape",
         [&] {
             auto* picture = Add<TdtpBitmapShape>(false, 40, 30);
             picture->Image().LoadFromFile(Pictures[1]);
             return picture;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes the shapes of the case before, so the index and the number of steps start
        // afresh.
        Form->ResetDocument();
        TdtpShape* shape = c.Make();
        ASSERT_NE(shape, nullptr);
        // From the drop onwards the shape is looked up by its index and not through the old
        // pointer, because undo and redo may put another object in its place.
        const int index = shape->GetIndex();
        const int count = Doc().GetShapeCount();
        const TColor32 oldPixel = FirstPixel(shape);
        const TFloatRect oldBox = shape->GetParentBounds(false);
        const bool oldPrompt = PromptShows(shape);
        const QPoint body = Doc()
                                .GetCurrentPage()
                                ->ShapeToScreen({shape->DocLeft() + shape->DocWidth() / 2,
                                                 shape->DocTop() + shape->DocHeight() / 2})
                                .toPoint();
        const int before = UndoSteps();
        // With an earlier step in the list, an undo that went too far would take the shape off the
        // page, and the count after the undo would show it.
        ASSERT_GT(before, 0) << "the insertion is the step before";

        Drop(Urls({text}), body);
        EXPECT_EQ(UndoSteps(), before) << "no picture, no step";
        EXPECT_EQ(FirstPixel(Doc().GetShapes(index)), oldPixel);

        // Cleared so that the flag seen below comes from this drop and not from building the
        // shape.
        Doc().SetModified(false);
        Drop(Urls({replacement}), body);
        ASSERT_EQ(Doc().GetShapeCount(), count);
        const TColor32 newPixel = FirstPixel(Doc().GetShapes(index));
        ASSERT_EQ(newPixel, 0xFFFA1414u);
        const TFloatRect newBox = Doc().GetShapes(index)->GetParentBounds(false);
        EXPECT_NE(newBox, oldBox) << "the wide picture reshapes the box";
        EXPECT_TRUE(Doc().Modified());
        EXPECT_EQ(UndoSteps(), before + 1);

        // Cleared again: the undo has to mark the document as modified by itself.
        Doc().SetModified(false);
        Form->Action("mnuUndo")->trigger();
        ASSERT_EQ(Doc().GetShapeCount(), count) << "the shape stays on the page";
        EXPECT_EQ(FirstPixel(Doc().GetShapes(index)), oldPixel);
        EXPECT_EQ(Doc().GetShapes(index)->GetParentBounds(false), oldBox);
        // A frame that showed its prompt before the drop must show it again after the undo, and
        // one that held a picture must not.
        EXPECT_EQ(PromptShows(Doc().GetShapes(index)), oldPrompt);
        EXPECT_EQ(UndoSteps(), before);
        EXPECT_TRUE(Doc().Modified());

        Form->Action("mnuRedo")->trigger();
        ASSERT_EQ(Doc().GetShapeCount(), count);
        // Redo has to bring back both the picture and the box that the drop gave the shape, again
        // as a single step.
        EXPECT_EQ(FirstPixel(Doc().GetShapes(index)), newPixel);
        EXPECT_EQ(Doc().GetShapes(index)->GetParentBounds(false), newBox);
        EXPECT_EQ(UndoSteps(), before + 1);
    }
}

TEST_F(DropTest, APictureDroppedOnEmptyAreaIsOneStep)
{
    const int before = UndoSteps();
    Drop(Urls({Pictures[0]}), Point);
    ASSERT_EQ(Doc().GetShapeCount(), 1);
    // However many commands the drop records, they must form one group, so that a single undo
    // empties the page and a single redo fills it again.
    EXPECT_EQ(UndoSteps(), before + 1);
    Form->Action("mnuUndo")->trigger();
    EXPECT_EQ(Doc().GetShapeCount(), 0);
    Form->Action("mnuRedo")->trigger();
    EXPECT_EQ(Doc().GetShapeCount(), 1);
}

// ---- Shapes dragged between pages ----

class ShapeDragTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        Prepare();
    }
    // Two pages, a selected rectangle on the first, no undo.
    void Prepare()
    {
        // Called by SetUp() and again for each case of the move and copy test. Shape is set anew
        // each time, since the old pointer belongs to the document before the reset.
        Form->ResetDocument();
        Doc().SetPageCount(2);
        Doc().SetCurrentPageIndex(0);
        Shape = Add<TdtpRectangleShape>();
        // Without the insertion in the undo list, one Undo() in a test can take back only the
        // drop.
        Doc().ClearUndo();
    }
    // The drag as the canvas starts it, the document now showing page `to`.
    void DraggedTo(int to)
    {
        // A reference to the live state that the drop reads, so these fields take effect at once.
        // The source page is recorded as 0 before the document turns to the target page, because
        // the drop needs both.
        TDragState& drag = Form->Events().Drag();
        drag.Kind = TDragKind::Shape;
        drag.Item = Shape;
        drag.Page = 0;
        drag.Source = &Doc();
        Doc().SetCurrentPageIndex(to);
    }
    int Shapes(int page) const { return Doc().GetPages(page)->GetShapeCount(); }

    TdtpShape* Shape = nullptr;
};

TEST_F(ShapeDragTest, StartingADragRecordsItAndOffersShapes)
{
    QStringList formats;
    TDragState seen;
    // Takes the place of the real drag, which would wait for the mouse. The state is copied in
    // here because it is cleared by the time DragStarter returns.
    Form->CanvasInput().DragExec = [&](QDrag& drag) {
        formats = drag.mimeData()->formats();
        seen = Form->Events().Drag();
        EXPECT_FALSE(drag.dragCursor(Qt::CopyAction).isNull());
        EXPECT_FALSE(drag.dragCursor(Qt::MoveAction).isNull());
        // The result of a drag that was dropped nowhere.
        return Qt::IgnoreAction;
    };
    Doc().SetFocusedShape(Shape);
    Doc().Editor().DragStarter(Doc());
    EXPECT_TRUE(formats.contains(TdtpDocumentEditor::ShapesMimeType()));
    EXPECT_EQ(seen.Kind, TDragKind::Shape);
    EXPECT_EQ(seen.Page, 0);
    EXPECT_EQ(seen.Item, Shape);
    EXPECT_EQ(seen.Index, 0);
    // A drag that ended nowhere leaves no state.
    EXPECT_EQ(Form->Events().Drag().Kind, TDragKind::None);
}

TEST_F(ShapeDragTest, MoveAndCopyToAnotherPage)
{
    struct Case {
        bool Copy;
        int Source;
        int Target;
    };
    // A move leaves 0 shapes on the first page and 1 on the second, a copy leaves 1 on each.
    const Case cases[] = {{false, 0, 1}, {true, 1, 1}};
    for (const Case& c : cases) {
        // The case before changed both pages and the undo list, so every case gets a new document.
        Prepare();
        DraggedTo(1);
        Form->CanvasInput().DropShapes(c.Copy);
        EXPECT_EQ(Shapes(0), c.Source) << (c.Copy ? "copy" : "move");
        EXPECT_EQ(Shapes(1), c.Target);
        // The drop stays on the page it was made on and does not turn back to the source.
        EXPECT_EQ(Doc().CurrentPageIndex(), 1);
        EXPECT_EQ(Form->Events().Drag().Kind, TDragKind::None);
        // One undo step takes the whole drop back.
        Doc().Undo();
        EXPECT_EQ(Shapes(0), 1);
        EXPECT_EQ(Shapes(1), 0);
    }
}

TEST_F(ShapeDragTest, ADropOfShapesEndsOnTheCanvasWithCtrlCopying)
{
    DraggedTo(1);
    // The data is made from the selection on the page shown, so the document turns to page 0 for
    // it and then back to page 1, where the drop lands.
    std::unique_ptr<QMimeData> data = [&] {
        Doc().SetCurrentPageIndex(0);
        auto made = Doc().Editor().CreateDragData();
        Doc().SetCurrentPageIndex(1);
        return made;
    }();
    ASSERT_TRUE(data);
    // Both actions are offered, so it is the Ctrl key that makes this a copy: the rectangle stays
    // on page 0 and a second one appears on page 1.
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::ControlModifier);
    EXPECT_TRUE(Form->CanvasInput().HandleCanvasEvent(&drop));
    EXPECT_EQ(Shapes(0), 1);
    EXPECT_EQ(Shapes(1), 1);
}

TEST_F(ShapeDragTest, AFailingPasteLosesNothing)
{
    // The paste step is passed in, so that it can be made to fail. The exception has to reach the
    // caller with the original still on its page, which means that nothing may be removed before
    // the paste has succeeded.
    EXPECT_THROW(
        MoveShapesToPage(Doc(), 0, 1, false,
                         [](const QString&) -> int { throw Exception(QStringLiteral("paste failed")); }),
        Exception);
    EXPECT_EQ(Shapes(0), 1);
    EXPECT_EQ(Shapes(1), 0);
    // A paste that adds nothing keeps the originals too.
    EXPECT_EQ(MoveShapesToPage(Doc(), 0, 1, false, [](const QString&) { return 0; }), 0);
    EXPECT_EQ(Shapes(0), 1);
    // Without a selection nothing moves.
    Doc().SetCurrentPageIndex(0);
    Doc().DeselectAll();
    // Here the default paste is used, and the result of 0 comes from the empty selection.
    EXPECT_EQ(MoveShapesToPage(Doc(), 0, 1, false), 0);
    EXPECT_EQ(Shapes(0), 1);
}

} // namespace
