#pragma once
// Multi-line system text: the text is also kept as Lines; editing Lines sets the text.
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_widestring_list.h"

// The Lines of a multi-line text shape, tied to its text both ways without looping.
class TdtpMemoLines {
public:
    // setText receives the joined lines whenever Lines changes.
    explicit TdtpMemoLines(std::function<void(const QString&)> setText)
    {
        FLines.OnChange = [setText = std::move(setText)](TqxWidestringList* lines) {
            setText(lines->GetText());
        };
    }
    TqxWidestringList& Lines() { return FLines; }
    // Refills the lines from the text without the change event.
    void Refill(const QString& text)
    {
        auto handler = std::move(FLines.OnChange);
        FLines.OnChange = nullptr;
        FLines.SetText(text);
        FLines.OnChange = std::move(handler);
    }

private:
    TqxWidestringList FLines;
};

class TdtpMemoShape : public TdtpTextShape {
public:
    TdtpMemoShape();

    static QString StaticClassName() { return QStringLiteral("TdtpMemoShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void SetText(const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;

    TqxWidestringList& Lines() { return FLines.Lines(); }

private:
    TdtpMemoLines FLines;
};
