// Mouse and key events of the control, handed to the editing state machine, and its public face.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "platform/key_translation.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

int TdtpDocument::InteractionMode() const
{
    return FEditor->InteractionMode();
}

void TdtpDocument::SetInteractionMode(int mode)
{
    // Numbers outside imIdle to imEditing are dropped without notice, so the cast below is made
    // from a number within the enumeration's range.
    if (mode >= imIdle && mode <= imEditing)
        FEditor->SetInteractionMode(TdtpInteractionMode(mode));
}

void TdtpDocument::InsertShapeByClick(std::unique_ptr<TdtpShape> shape)
{
    FEditor->InsertShapeByClick(std::move(shape));
}

void TdtpDocument::InsertShapeByDrag(std::unique_ptr<TdtpShape> shape)
{
    FEditor->InsertShapeByDrag(std::move(shape));
}

void TdtpDocument::BeginShapeEdit(TdtpShape* shape)
{
    FEditor->BeginShapeEdit(shape);
}

namespace {

// Keys the control takes before any shortcut of the window does.
bool IsEditingKey(const QKeyEvent& event)
{
    switch (plat::KeyCode(event)) {
    case plat::kKeyEscape:
    case plat::kKeyDelete:
    case plat::kKeyF2:
    case plat::kKeyF5:
    case plat::kKeyTab:
    case plat::kKeyLeft:
    case plat::kKeyRight:
    case plat::kKeyUp:
    case plat::kKeyDown:
        return true;
    default:
        break;
    }
    const QChar c = plat::KeyChar(event);
    // Codes 3, 22 and 24 are the control characters of Ctrl+C, Ctrl+V and Ctrl+X, the same three
    // that the editor's KeyPress turns into copy, paste and cut.
    return c == QChar(char16_t(3)) || c == QChar(char16_t(22)) || c == QChar(char16_t(24));
}

} // namespace

bool TdtpDocument::event(QEvent* event)
{
    if (FSettings.AllowKeyInput) {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            // While a shape is edited in place it gets every key.
            if (FEditor->InteractionMode() == imEditing || IsEditingKey(*key)) {
                // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press
                // instead of triggering a matching shortcut; the key is acted on later, in
                // keyPressEvent.
                key->accept();
                return true;
            }
        }
        // Tab is a key of the editing, not a move to the next control.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                // Called directly because QWidget's own event handling would use Tab and Backtab
                // to move the focus before keyPressEvent saw them.
                keyPressEvent(key);
                return true;
            }
        }
    }
    return QAbstractScrollArea::event(event);
}

void TdtpDocument::mousePressEvent(QMouseEvent* event)
{
    FEditor->MouseDown(*event);
    event->accept();
}

void TdtpDocument::mouseMoveEvent(QMouseEvent* event)
{
    FEditor->MouseMove(*event);
    event->accept();
}

void TdtpDocument::mouseReleaseEvent(QMouseEvent* event)
{
    FEditor->MouseUp(*event);
    event->accept();
}

void TdtpDocument::mouseDoubleClickEvent(QMouseEvent* event)
{
    FEditor->DoubleClick(*event);
    event->accept();
}

void TdtpDocument::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = FEditor->GetPopupMenu()) {
        // popup returns before a choice is made, so the menu has to outlive this handler.
        menu->popup(event->globalPos());
        event->accept();
        return;
    }
    QAbstractScrollArea::contextMenuEvent(event);
}

void TdtpDocument::keyPressEvent(QKeyEvent* event)
{
    if (!FSettings.AllowKeyInput) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const unsigned shift = plat::ShiftState(event->modifiers());
    // KeyDown takes this copy by reference and sets it to 0 when it has used the key up.
    int key = plat::KeyCode(*event);
    if (key != 0)
        FEditor->KeyDown(key, shift);
    // The character step follows when KeyDown left the key in place, or when the event had no key
    // code from the start. The second KeyCode call tells the latter from a key that KeyDown
    // zeroed, which yields no character.
    if (key != 0 || plat::KeyCode(*event) == 0) {
        QChar c = plat::KeyChar(*event);
        if (!c.isNull())
            FEditor->KeyPress(c);
    }
    // Arrows and the rest stay here rather than scrolling the view.
    event->accept();
}

void TdtpDocument::keyReleaseEvent(QKeyEvent* event)
{
    if (!FSettings.AllowKeyInput) {
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    int key = plat::KeyCode(*event);
    // An event without a key code is not reported as a key release, yet it is accepted below like
    // the others.
    if (key != 0)
        FEditor->KeyUp(key, plat::ShiftState(event->modifiers()));
    event->accept();
}
