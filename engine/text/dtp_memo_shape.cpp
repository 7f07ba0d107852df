/*
 * Keeps the line list in step with the shape's text: setting or loading a text refills the lines
 * silently before the base class takes it.
 */
#include "engine/text/dtp_memo_shape.h"

TdtpMemoShape::TdtpMemoShape() : FLines([this](const QString& text) { SetText(text); })
{
    SetMultiLine(true);
    SetScaleFontOnResize(false);
    UpdateLayout();
}

void TdtpMemoShape::SetText(const QString& value)
{
    FLines.Refill(value);
    TdtpTextShape::SetText(value);
}

void TdtpMemoShape::LoadFromXmlNode(TXmlNode node)
{
    FLines.Refill(node ? node.ReadWideString("Text") : QString());
    TdtpTextShape::LoadFromXmlNode(node);
}
