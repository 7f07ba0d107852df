#pragma once
// A bar showing a two-colour gradient in one of the gradient fill's styles: "gsLinearH",
// "gsLinearV", "gsArrowU", "gsArrowD", "gsDiagonalLF", "gsDiagonalRF", "gsDiagonalLB",
// "gsDiagonalRB", "gsRadialC". An unknown style draws horizontally.
#include "platform/color.h"

#include <QString>
#include <QWidget>

class TGradientPreview : public QWidget {
    Q_OBJECT
public:
    explicit TGradientPreview(QWidget* parent = nullptr);

    TColor BeginColor() const { return FBegin; }
    TColor EndColor() const { return FEnd; }
    void SetBeginColor(TColor color);
    void SetEndColor(TColor color);
    const QString& Style() const { return FStyle; }
    void SetStyle(const QString& style);

    QSize sizeHint() const override { return {120, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor FBegin = plat::clWhite;
    TColor FEnd = plat::clBlack;
    QString FStyle = QStringLiteral("gsLinearH");
};
