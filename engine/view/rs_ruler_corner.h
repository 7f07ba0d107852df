#pragma once
// The piece where a horizontal and a vertical ruler meet: it continues both scale bands and names
// the unit.
#include "engine/view/rs_base_ruler.h"

#include <QString>

enum TCornerPos { cpLeftTop, cpRightTop, cpLeftBottom, cpRightBottom };

class TRsRulerCorner : public TRsBaseRuler {
public:
    explicit TRsRulerCorner(QWidget* parent = nullptr);

    // Sets the unit's short text and its name as the hint.
    void SetUnits(TRulerUnit unit) override;
    TCornerPos Position() const { return FPosition; }
    void SetPosition(TCornerPos value);
    const QString& UnitText() const { return FUnitText; }
    QString Hint() const { return toolTip(); }

    // The band that continues the horizontal ruler's, and the one that continues the vertical one's.
    QRect HorizontalBand() const;
    QRect VerticalBand() const;

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TCornerPos FPosition = cpLeftTop;
    QString FUnitText;
};
