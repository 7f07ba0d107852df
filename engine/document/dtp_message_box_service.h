#pragma once
// The message service of a document that nobody gave another one: a modal message box.
#include "engine/document/dtp_message_service.h"

class TdtpMessageBoxService : public IdtpMessageService {
public:
    void ShowMessage(const QString& text) override;
};
