/*
 * Joins polygon text to a line list: setting and loading the text are overridden so that a new
 * text reaches the lines as well as the base class.
 */
#pragma once
// Multi-line polygon text with Lines, like the memo shape.
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_polygon_text.h"

class TdtpPolyMemo : public TdtpPolygonText {
public:
    TdtpPolyMemo();

    static QString StaticClassName() { return QStringLiteral("TdtpPolyMemo"); }
    QString ClassName() const override { return StaticClassName(); }

    void SetText(const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;

    TqxWidestringList& Lines() { return FLines.Lines(); }

private:
    TdtpMemoLines FLines;
};
