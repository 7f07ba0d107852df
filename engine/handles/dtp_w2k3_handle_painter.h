#pragma once
// The default handle look: round white handles at the corners and edge middles, a lime rotate
// handle on a stem 5 mm above the top edge. The document's handle colours are not used.
#include "engine/handles/dtp_handle_painter.h"

class TdtpW2K3HandlePainter : public TdtpHandlePainter {
public:
    // Handle 8 is the rotate handle, line 4 its stem.
    static constexpr int kRotateHandle = 8;
    static constexpr int kStemLine = 4;
    // How far the rotate handle stands above the top edge, in millimetres.
    static constexpr double kRotateStem = 5;

    void UpdateHandles() override;
    void PaintHandle(QPainter& canvas, int index) override;
    void Paint(QPainter& canvas) override;
};
