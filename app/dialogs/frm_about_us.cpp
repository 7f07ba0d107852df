/*
 * Builds the about box at fixed coordinates, fills it with design texts, lays the publisher's
 * settings over those that have a value, and turns four labels into links. The constructor's order
 * matters: fonts and texts come first, then the labels are fitted to their texts, then the links
 * are registered. Registering a link stores its action in FLinks and installs the dialog as the
 * label's event filter, so hovering and clicking all arrive in one place. The box runs modally and
 * is owned by the function that shows it.
 */
#include "app/dialogs/frm_about_us.h"

#include "app/dialogs/dialog_pictures.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

namespace {
constexpr int kWidth = 420;
constexpr int kHeight = 344;
constexpr int kLeft = 24;
// Equal margins on both sides leave 420 - 2 * 24 = 372 pixels for a label that spans the row.
constexpr int kTextWidth = kWidth - 2 * kLeft;
const QColor kLinkColour(0x00, 0x00, 0xFF);
const QColor kHoverColour(0xFF, 0x00, 0x00);
const QColor kTextColour(0x20, 0x20, 0x20);

void SetTextColour(QLabel* label, const QColor& colour)
{
    // Works on a copy of the label's own palette, so that only the text colour changes and its
    // other roles stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Single-line labels size to their text like the designer's auto-size labels, up to the space they
// have; a longer text is shortened with an ellipsis and shown whole as a tip.
void FitLabel(QLabel* label, int maxWidth)
{
    // The label's present font is measured, so a larger or bold font has to be set before this
    // call or the text would be cut at the wrong place.
    const QFontMetrics metrics(label->font());
    const QString full = label->text();
    const QString shown = metrics.elidedText(full, Qt::ElideRight, maxWidth);
    label->setText(shown);
    label->setToolTip(shown == full ? QString() : full);
    // Two spare pixels keep the last glyph from being clipped. Shrinking the label also limits a
    // link's hand cursor and click area to its text instead of the whole row.
    label->resize(std::min(maxWidth, metrics.horizontalAdvance(shown) + 2), label->height());
}
} // namespace

TfrmAboutUs::TfrmAboutUs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAboutUs"));
    setWindowTitle(QStringLiteral("About Us"));
    setFont(svc::FormFont(11));
    // The children have absolute positions and no layout, so the window must not be resized.
    setFixedSize(kWidth, kHeight);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(0, 0, kWidth, 96);
    logo->setScaledContents(true);
    logo->setPixmap(
        dlg::FormPicture(QStringLiteral("about_header.png"), QStringLiteral("About.JPG"), logo->size()));

    // Design texts, each replaced below by its setting when that is not empty.
    QLabel* product = AddLabel("lblProductName", QStringLiteral("Frescola"), {kLeft, 108, kTextWidth, 24});
    product->setFont(svc::FormFont(17, true));
    AddLabel("lblVersion", QStringLiteral("Version"), {kLeft, 138, 52, 17});
    QLabel* version = AddLabel("lblVersionNo", QStringLiteral("1.0"), {kLeft + 56, 138, kTextWidth - 56, 17});
    QLabel* company = AddLabel("lblCompanyName", QStringLiteral("Corvane"), {kLeft, 162, kTextWidth, 17});
    company->setFont(svc::FormFont(11, true));
    QLabel* url =
        AddLabel("lblCompanyURL", QStringLiteral("www.corvane.example"), {kLeft, 182, kTextWidth, 17});
    QLabel* mail =
        AddLabel("lblSupportEmail", QStringLiteral("support@corvane.example"), {kLeft, 202, kTextWidth, 17});
    AddLabel("lblHelpCenterCaption", QStringLiteral("HelpCenter:"), {kLeft, 222, 76, 17});
    QLabel* help = AddLabel("lblHelpCenter", QStringLiteral("www.corvane.example/help"),
                            {kLeft + 80, 222, kTextWidth - 80, 17});
    QLabel* rights =
        AddLabel("lblLabel1", QStringLiteral("All rights reserved."), {kLeft, 248, kTextWidth, 32});
    rights->setWordWrap(true);
    rights->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* copyright =
        AddLabel("lblCopyright", QStringLiteral("Copyright (C) 2026 Corvane"), {kLeft, 284, kTextWidth, 17});

    const svc::TAppState& state = svc::AppState();
    // The rows refer to the strings in the application state and are used up within this
    // constructor. Applies adds a condition beyond a non-empty value: the rights text is replaced
    // only when a company link is set too.
    const struct {
        QLabel* Label;
        const QString& Value;
        bool Applies;
    } settings[] = {
        {product, state.AppProductName, true},
        {company, state.PublisherName, true},
        {url, state.HomePageUrl, true},
        {mail, state.SupportEmail, true},
        {version, state.ProductVersionText, true},
        {rights, state.RightsText, !state.CompanyLink.isEmpty()},
        {copyright, state.CopyrightText, true},
        {help, state.HelpCenterUrl, true},
    };
    // An empty setting leaves the design text standing, so no label goes blank.
    for (const auto& s : settings)
        if (s.Applies && !s.Value.isEmpty())
            s.Label->setText(s.Value);
    // Runs after the settings are in, since their lengths decide the fit. The width runs from the
    // label's left edge to the right margin: the version label at x = 80 gets 24 + 372 - 80 = 316
    // pixels. The rights label is left out because it wraps over its 32 pixel height instead of
    // being shortened.
    for (QLabel* label : {product, version, company, url, mail, help, copyright})
        FitLabel(label, kLeft + kTextWidth - label->x());

    // The links open the settings' values, never the labels' texts, and only through the checks of
    // the link services.
    AddLink(url, true, [] { svc::OpenWebLink(svc::AppState().HomePageUrl); });
    AddLink(mail, true, [] { svc::OpenMailLink(svc::AppState().SupportEmail); });
    // No hover colour here: this label keeps the link colour under the mouse.
    AddLink(rights, false, [] { svc::OpenWebLink(svc::AppState().CompanyLink); });
    AddLink(help, true, [] { svc::OpenWebLink(svc::AppState().HelpCenterUrl); });

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setGeometry(kWidth - kLeft - 80, kHeight - 40, 80, 28);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* TfrmAboutUs::AddLabel(const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    // Plain text shows markup characters in a setting literally; a text that looks like HTML would
    // otherwise be rendered as such.
    label->setTextFormat(Qt::PlainText);
    SetTextColour(label, kTextColour);
    return label;
}

void TfrmAboutUs::AddLink(QLabel* label, bool hoverColour, std::function<void()> open)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    SetTextColour(label, kLinkColour);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    // The label pointer is the key by which the event filter recognises a link and finds its
    // action.
    FLinks.insert(label, std::move(open));
    if (hoverColour)
        FHoverLinks << label;
}

void TfrmAboutUs::showEvent(QShowEvent* event)
{
    svc::CentreWindow(this, parentWidget());
    QDialog::showEvent(event);
}

bool TfrmAboutUs::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Events of objects that are not registered links go on to the base class untouched.
    if (!label || !FLinks.contains(watched))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (FHoverLinks.contains(watched))
            SetTextColour(label, event->type() == QEvent::Enter ? kHoverColour : kLinkColour);
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The filter sits on the label, so the position is in the label's own coordinates.
        // Releasing the button outside it therefore cancels the click, as with a push button.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            // A copy: opening may pump events that close and delete the box.
            const std::function<void()> open = FLinks.value(watched);
            // No member is touched after this call, and the event ends here instead of going on to
            // the base class, because the dialog may no longer exist.
            open();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutUs()
{
    // The pointer deletes the box when the modal run ends, also when an exception leaves it, so
    // the dialog must not be set to delete itself on close.
    const auto dialog = std::make_unique<TfrmAboutUs>(svc::DialogParent());
    svc::ExecModal(*dialog);
}
