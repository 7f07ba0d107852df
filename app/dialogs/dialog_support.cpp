/*
 * Gives dialogs a shared key preview and field rules built mostly from event filters. At each
 * showing TFormDialog installs itself on its controls, and both the filter and keyPressEvent send
 * keys to HandleKey, which cancels, runs OkClick or opens help. The dlg helpers attach small
 * objects to a field, owned by that field, for length, typed characters and leaving checks.
 * FocusLater and the leave watchers share one pending field, so a queued focus move silences the
 * checks until it is done.
 */
#include "app/dialogs/dialog_support.h"

#include "app/services/form_support.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "platform/key_translation.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

TFormDialog::TFormDialog(QWidget* parent) : QDialog(parent) {}

void TFormDialog::showEvent(QShowEvent* event)
{
    // Key preview: every control's keys pass the form first.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Repeated at each showing so that controls added since are covered too. The filter
        // installed last runs first, so the form sees a key before filters set earlier on the
        // control.
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
    // A spontaneous show comes from the window system, for instance after minimising, and must not
    // move the window back to the centre.
    if (!event->spontaneous()) {
        svc::IMainWindow* main = svc::frmMain();
        svc::CentreWindow(this, parentWidget() ? parentWidget() : main ? main->Window() : nullptr);
    }
    QDialog::showEvent(event);
}

// True means the key is used up, which also holds for a repeated Enter and for F1 without a main
// window.
bool TFormDialog::HandleKey(QKeyEvent* event)
{
    switch (plat::KeyCode(*event)) {
    case plat::kKeyEscape:
        reject();
        return true;
    case plat::kKeyReturn:
        // A held Enter would otherwise answer every check and stage that follows.
        if (!event->isAutoRepeat())
            OkClick();
        return true;
    case 112: // F1
        if (svc::IMainWindow* main = svc::frmMain())
            main->ShowHelpTopic(HelpTopic());
        return true;
    default:
        return false;
    }
}

bool TFormDialog::eventFilter(QObject* watched, QEvent* event)
{
    // isAncestorOf is false for widgets of another window, so a child dialog's keys are not taken.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(watched)))
        if (HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
    // The form's keys win over a control's shortcut handling (a combo box's Return).
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = plat::KeyCode(*static_cast<QKeyEvent*>(event));
        if (key == plat::kKeyEscape || key == plat::kKeyReturn || key == 112) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // branch above then handles.
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keys sent to the dialog itself do not pass the filter, which is installed on its children only.
void TFormDialog::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

namespace dlg {

namespace {

// The field a queued FocusLater is about to focus: leaving another field for it checks nothing, so two
// fields that both want the focus back do not pass it to and fro.
QPointer<QWidget>& PendingFocus()
{
    static QPointer<QWidget> field;
    return field;
}

class TLengthValidator : public QValidator {
public:
    TLengthValidator(int maxLength, QObject* parent) : QValidator(parent), FMax(maxLength) {}
    State validate(QString& input, int&) const override
    {
        // Invalid makes the line edit refuse the change and keep its text; with a maximum of 3,
        // typing a fourth character does nothing.
        return input.size() <= FMax ? Acceptable : Invalid;
    }

private:
    int FMax;
};

class TTypingFilter : public QObject {
public:
    TTypingFilter(QLineEdit* edit, std::function<QChar(const QString&, QChar)> filter)
        : QObject(edit), FEdit(edit), FFilter(std::move(filter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FEdit || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only printable characters are filtered: editing keys and shortcuts (Ctrl+V) pass.
        if (text.size() != 1 || text[0].unicode() < 0x20 || (key->modifiers() & Qt::ControlModifier))
            return false;
        // The filter gets the text as it was before the key. Its result is tested for null only;
        // otherwise the typed key goes on unchanged.
        return FFilter(FEdit->text(), text[0]).isNull();
    }

private:
    QLineEdit* FEdit;
    std::function<QChar(const QString&, QChar)> FFilter;
};

class TLeaveWatcher : public QObject {
public:
    TLeaveWatcher(QWidget* field, std::function<void()> check) : QObject(field), FCheck(std::move(check)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && !FRunning && !PendingFocus()) {
            // A message box takes the focus and would run the check again.
            FRunning = true;
            FCheck();
            FRunning = false;
        }
        // The field must still receive its FocusOut, so the event is passed on.
        return false;
    }

private:
    std::function<void()> FCheck;
    bool FRunning = false;
};

} // namespace

void LimitLength(QLineEdit* edit, int maxLength)
{
    // Not setMaxLength: it also cuts text set by code.
    edit->setValidator(new TLengthValidator(maxLength, edit));
}

void FilterTyping(QLineEdit* edit, std::function<QChar(const QString& text, QChar key)> filter)
{
    edit->installEventFilter(new TTypingFilter(edit, std::move(filter)));
}

void OnLeave(QWidget* field, std::function<void()> check)
{
    field->installEventFilter(new TLeaveWatcher(field, std::move(check)));
}

void FocusLater(QWidget* field)
{
    QPointer<QWidget> target = field;
    // Set at once, not in the timer, because focus may leave other fields before the timer runs.
    PendingFocus() = field;
    QTimer::singleShot(0, field, [target] {
        if (target)
            target->setFocus();
        // If B was requested after A, A's turn finds B pending and leaves it for B's own turn to
        // clear.
        if (PendingFocus() == target)
            PendingFocus() = nullptr;
    });
}

void Refuse(QWidget* field, const QString& text, bool warning)
{
    svc::MessageBox(warning ? svc::TMsgKind::Warning : svc::TMsgKind::Information, text);
    if (field)
        field->setFocus();
}

void PreparePage(QWidget* page, const char* name)
{
    page->setObjectName(QLatin1String(name));
    page->setAutoFillBackground(true);
    page->setFont(svc::FormFont(12));
    page->setFixedSize(440, 404);
}

void StyleTitleStrip(QLabel* title, int width, int height, int pixelSize)
{
    title->setGeometry(0, 0, width, height);
    title->setFont(svc::FormFont(pixelSize, true));
    title->setIndent(16);
    title->setAutoFillBackground(true);
    title->setStyleSheet(QStringLiteral("QLabel { background: #1F6FD1; color: white; }"));
}

QLabel* FieldLabel(const QString& text, QWidget* buddy, int x, int y, QWidget* parent, int width)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setGeometry(x, y, width, 22);
    return label;
}

QWidget* TitlePanel(QWidget* form, int height)
{
    auto* panel = new QWidget(form);
    panel->setObjectName(QStringLiteral("pnlTitle"));
    // The width is read once, so the form needs its final size before this call.
    panel->setGeometry(0, 0, form->width(), height);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    panel->setPalette(palette);
    return panel;
}

QFrame* HorizontalLine(QWidget* form, int y, const char* name)
{
    auto* line = new QFrame(form);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, y, form->width(), 2);
    return line;
}

} // namespace dlg
