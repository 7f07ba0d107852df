#pragma once
// Where copied selections go: the system clipboard as plain text, or a buffer of the document's own
// while the document does not use the system clipboard. Whether the system clipboard holds something
// pasteable is cached and refreshed on its change signal: asking the clipboard is a round trip to
// another process on some platforms, and menus ask on every update.
#include <QMetaObject>
#include <QString>

class QObject;

class TdtpClipboard {
public:
    // The change signal is delivered in the context of the given object (the document).
    explicit TdtpClipboard(QObject* context);
    ~TdtpClipboard();
    TdtpClipboard(const TdtpClipboard&) = delete;
    TdtpClipboard& operator=(const TdtpClipboard&) = delete;

    // The text of the system clipboard (system) or of the internal buffer.
    QString Text(bool system) const;
    void SetText(bool system, const QString& text);
    // System: the clipboard text begins with "<?xml"; internal: the buffer is not empty.
    bool CanPaste(bool system);
    void ClearInternal() { FInternal.clear(); }

    // True when the text looks like a copied selection (what CanPaste tests).
    static bool LooksPasteable(const QString& text);

private:
    QString FInternal;
    // The cached answer for the system clipboard; refreshed after the clipboard changed.
    bool FSystemKnown = false;
    bool FSystemPasteable = false;
    QMetaObject::Connection FChangedConnection;
};
