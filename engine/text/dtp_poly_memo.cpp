/*
 * Mirrors the text of a polygon shape into its line list, refilling the lines first when the text
 * is set or loaded from XML.
 */
#include "engine/text/dtp_poly_memo.h"

TdtpPolyMemo::TdtpPolyMemo() : FLines([this](const QString& text) { SetText(text); })
{
    SetMultiLine(true);
    SetScaleFontOnResize(false);
}

void TdtpPolyMemo::SetText(const QString& value)
{
    FLines.Refill(value);
    TdtpPolygonText::SetText(value);
}

void TdtpPolyMemo::LoadFromXmlNode(TXmlNode node)
{
    FLines.Refill(node ? node.ReadWideString("Text") : QString());
    TdtpPolygonText::LoadFromXmlNode(node);
}
