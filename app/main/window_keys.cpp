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
} // namespace

TWindowKeys::TWindowKeys(QMainWindow& window, TdtpDocument& document, TMainStatusBar& status)
    : QObject(&window), FWindow(window), FDocument(document), FStatus(status)
{
    FDocument.installEventFilter(this);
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
    if (watched == &FDocument && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsCanvasKey(SequenceOf(*key))) {
            key->accept();
            return true;
        }
        return false;
    }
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
