#pragma once
// How the engine tells the user something that needs an answer or an acknowledgement, without
// knowing the application: the document holds one of these; the application may give it its own,
// tests give it a recorder.
#include <QString>

class IdtpMessageService {
public:
    virtual ~IdtpMessageService() = default;
    // A modal information message with OK.
    virtual void ShowMessage(const QString& text) = 0;
};
