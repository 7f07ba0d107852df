/*
 * Stores copied text either in the system clipboard or in an internal string, and answers whether
 * it can be pasted. The answer for the system side is cached: a change signal marks it unknown,
 * and the next CanPaste call reads the text again.
 */
#include "engine/document/dtp_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

QClipboard* SystemClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

} // namespace

TdtpClipboard::TdtpClipboard(QObject* context)
{
    if (QClipboard* clipboard = SystemClipboard())
        FChangedConnection =
            QObject::connect(clipboard, &QClipboard::dataChanged, context, [this] { FSystemKnown = false; });
}

TdtpClipboard::~TdtpClipboard()
{
    // The lambda holds this, and the context object may live longer than the clipboard object, so
    // the connection is cut here.
    QObject::disconnect(FChangedConnection);
}

bool TdtpClipboard::LooksPasteable(const QString& text)
{
    return text.startsWith(QLatin1String("<?xml"));
}

QString TdtpClipboard::Text(bool system) const
{
    if (!system)
        return FInternal;
    QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->text() : QString();
}

void TdtpClipboard::SetText(bool system, const QString& text)
{
    if (!system) {
        FInternal = text;
        return;
    }
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return;
    clipboard->setText(text);
    // The change signal may come later (or, on some platforms, not for our own change).
    FSystemPasteable = LooksPasteable(text);
    FSystemKnown = true;
}

bool TdtpClipboard::CanPaste(bool system)
{
    if (!system)
        return !FInternal.isEmpty();
    if (!FSystemKnown) {
        FSystemPasteable = LooksPasteable(Text(true));
        FSystemKnown = true;
    }
    return FSystemPasteable;
}
