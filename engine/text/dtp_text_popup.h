#pragma once
// The small window in which in-place editing of a text shape starts: the document provides it, so
// that the text shapes never see widgets and tests answer it without a modal window.
#include <QString>

class IdtpTextPopup {
public:
    virtual ~IdtpTextPopup() = default;
    // Shows text for editing (modally) and returns the text it holds when closed in any way.
    virtual QString Execute(const QString& text) = 0;
};
