#include "app/main/window_keys.h"

#include "app/main/main_status_bar.h"
#include "engine/document/dtp_document.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

namespace {
QKeySequence SequenceOf(const QKeyEvent& event)
{
    return QKeySequence(event.keyCombination());
}

// The canvas's claim on its keys: a filter of its own, since the window's preview filter sees
// every event of the application and must see each key press once.
class TCanvasKeyClaim : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!TWindowKeys::IsCanvasKey(SequenceOf(*key)))
            return false;
        key->accept();
        return true;
    }
};
} // namespace

TWindowKeys::TWindowKeys(QMainWindow& window, TdtpDocument& document, TMainStatusBar& status)
    : QObject(&window), FWindow(window), FDocument(document), FStatus(status)
{
    FDocument.installEventFilter(new TCanvasKeyClaim(this));
    qApp->installEventFilter(this);
}

TWindowKeys::~TWindowKeys()
{
    qApp->removeEventFilter(this);
}

bool TWindowKeys::IsCanvasKey(const QKeySequence& keys)
{
    return keys == QKeySequence(Qt::CTRL | Qt::Key_A) || keys == QKeySequence(Qt::CTRL | Qt::Key_Z) ||
           keys == QKeySequence(Qt::CTRL | Qt::Key_Y);
}

bool TWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Each press once: only as it reaches the window's focused widget, before that widget.
    if (!widget || widget->window() != &FWindow || widget != QApplication::focusWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat())
        FStatus.ToggleInsert();
    const QKeySequence keys = SequenceOf(*key);
    for (const TKeyRow& row : FTable) {
        if (row.Keys != keys)
            continue;
        if (row.Run)
            row.Run();
        return row.Consumes;
    }
    return false;
}
