#pragma once
// The view state of the document control, kept out of the control's header: the virtual canvas and
// its scroll bars, the kept view with its overlay marks, autoscroll, the shape hint, the rulers the
// control drives, the printer and the timers.
#include "engine/document/dtp_document_hint.h"
#include "engine/document/dtp_hotzone_scroller.h"
#include "engine/document/dtp_view_overlay.h"
#include "engine/document/dtp_view_timing.h"
#include "engine/document/dtp_virt_scroll_box.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"

#include <QPointer>
#include <QPrinter>
#include <memory>
#include <optional>
#include <utility>

class TdtpDocument;

struct TdtpDocumentView {
    // The housekeeping and autoscroll period.
    static constexpr int kTickMs = 50;

    explicit TdtpDocumentView(TdtpDocument& document);

    TdtpViewTiming Timing = TdtpViewTiming::System();
    TVirtScrollBox ScrollBox;
    TdtpViewOverlay Overlay;
    THotzoneScroller Hotzone;
    TdtpShapeHint Hint;
    std::unique_ptr<IdtpViewTimer> Housekeeping;
    // Exists while hot-zone scrolling is on.
    std::unique_ptr<IdtpViewTimer> HotzoneTimer;
    QPointer<TRsRuler> RulerTop;
    QPointer<TRsRuler> RulerLeft;
    QPointer<TRsRulerCorner> RulerCorner;
    // Made when first asked for: finding the system's printers takes a while.
    std::unique_ptr<QPrinter> Printer;
    int LastClientWidth = -1;
    // The width and the side draw margins (mm) of the page the zoom was last laid out for: a page of
    // another width needs the percentage applied again. None before the first page.
    std::optional<std::pair<float, float>> ZoomedPageWidth;
    bool InHousekeeping = false;
    // The editing side is in the middle of a mouse action.
    bool MouseActionActive = false;
    bool ShowHint = false;
};
