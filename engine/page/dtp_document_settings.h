#pragma once
// The document's settings: what the control shows and how pages that follow the document's defaults
// look. Kept apart from the control so that pages (which never see widgets) read them too, and so
// that the project index (Index.xml) is read and written in one place.
#include "engine/page/rs_ruler_unit.h"
#include "engine/shape/dtp_render_info.h"
#include "engine/storage/dtp_xml.h"
#include "platform/color.h"

#include <cstdint>
#include <functional>

enum TdtpHandlePainterType : std::uint8_t { hpStippleHandle = 0, hpW2K3Handle = 1, hpCustomHandle = 2 };
enum TdtpHelperMethodType : std::uint8_t { hmNone = 0, hmDots = 1, hmGrid = 2, hmPattern = 3 };
enum TdtpHZScrollingType : std::uint8_t { hzsNoScroll = 0, hzsAlways = 1, hzsWhenMouseDown = 2 };
enum TdtpViewerModeType : std::uint8_t {
    vmBrowse = 0,
    vmEdit = 1,
    vmTextSelect = 2,
    vmZoom = 3,
    vmSlideshow = 4
};
enum TMultiSelectMethodType : std::uint8_t { msmCtrl = 0, msmSimple = 1 };
enum TdtpDocPerformanceType : std::uint8_t { dpMemoryOverSpeed = 0, dpSpeedOverMemory = 1 };
enum TPrintQualityType : std::uint8_t { pqLow = 0, pqMedium = 1, pqHigh = 2, pqDevice = 3 };
enum TdtpViewStyleType : std::uint8_t { vsPrintLayout = 0, vsNormal = 1 };
enum TdtpProgressType : std::uint8_t { ptLoad = 0, ptSave = 1, ptPrint = 2, ptWizard = 3 };

// 150 dots per inch, the engine's default render and screen resolution (as the index stores it).
constexpr double kDefaultDpm = 5.9055;
// 150 / 25.4: the rule from pixels to millimetres of imported pictures, tiles and thumbnails.
constexpr double kPixelDpm = 150 / 25.4;

// Bounds that values read from project files are held to: a file must not make the control divide
// by zero, loop for ever or ask for huge bitmaps.
constexpr float kMinPageSize = 0.1f;     // mm
constexpr float kMaxPageSize = 10000.0f; // mm (10 m)
constexpr double kMinDpm = 0.1;          // about 2.5 dpi
constexpr double kMaxDpm = 100.0;        // 2540 dpi
// The zoom (ScreenDpm) follows the view's steps far beyond the render bound above: the view renders
// only its visible rectangle and the caches render at a RenderDpm held to [kMinDpm, kMaxDpm]. These
// wide bounds only keep pixel coordinates of the canvas finite and inside int.
constexpr double kMinScreenDpm = 1e-4;
constexpr double kMaxScreenDpm = 1e4;
constexpr TColor clAppWorkSpace = TColor(0x8000000Cu);
constexpr int kMaxThumbnailSize = 1024;    // pixels
constexpr float kMaxMargin = kMaxPageSize; // mm

struct TdtpDocumentSettings {
    bool AllowKeyInput = true;
    bool ArchiveDirect = false;
    bool AutoPageUpdate = false;
    bool AutoWidth = true;
    TColor Color = clAppWorkSpace;
    bool DefaultBackgroundTiled = false;
    TColor DefaultGridColor = 0xFFFFC0;
    float DefaultGridSize = 5;
    float DefaultMarginLeft = 10;
    float DefaultMarginTop = 10;
    float DefaultMarginRight = 10;
    float DefaultMarginBottom = 10;
    TColor DefaultPageColor = 0xFFFFFF;
    float DefaultPageWidth = 210;
    float DefaultPageHeight = 297;
    TDeviceType Device = dtScreen;
    bool FontEmbedding = true;
    TColor HandleColor = 0xFFFFFF;
    TColor HandleEdgeColor = 0;
    TdtpHandlePainterType HandlePainter = hpW2K3Handle;
    TdtpHelperMethodType HelperMethod = hmNone;
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    double HitSensivity = 1.0;
    TdtpHZScrollingType HotzoneScrolling = hzsNoScroll;
    TdtpViewerModeType Mode = vmEdit;
    TMultiSelectMethodType MultiSelectMethod = msmSimple;
    bool OptimizedPrinting = false;
    int PageUpdateInterval = 2000;
    TdtpDocPerformanceType Performance = dpMemoryOverSpeed;
    TPrintQualityType PrintQuality = pqLow;
    std::uint8_t Quality = 2;
    bool ReadOnly = false;
    bool RenderAtScreenRes = false;
    double RenderDpm = kDefaultDpm;
    double ScreenDpm = kDefaultDpm;
    TRulerUnit RulerUnits = ruMilli;
    bool ShowMargins = true;
    bool SnapToGrid = false;
    float StepAngle = 0;
    bool StoreThumbnails = true;
    int ThumbnailWidth = 80;
    int ThumbnailHeight = 60;
    bool UndoPastSave = false;
    bool UseClipboard = true;
    TdtpViewStyleType ViewStyle = vsPrintLayout;
    double WindowLeft = 0;
    double WindowTop = 0;
    double ZoomPercent = 100;

    // The values Clear puts back (a subset: the rest keeps what it has).
    void ResetForClear();
};

// The document keys of Index.xml, in file order, each left out when it equals its index default.
// writeBackground adds the default background's element in its place.
void WriteDocumentSettings(const TdtpDocumentSettings& settings, TXmlNode node,
                           const std::function<void(TXmlNode)>& writeBackground = {});
// Reads every key (a missing one reads as its index default) straight into the settings; values
// outside sane bounds are held to them. The default background is read by the caller.
void ReadDocumentSettings(TdtpDocumentSettings& settings, TXmlNode node);

// Held to [kMinPageSize, kMaxPageSize]; not finite gives def.
float SanePageSize(float value, float def);
// Held to [kMinDpm, kMaxDpm]; not finite or not positive gives def.
double SaneDpm(double value, double def);
// Held to [kMinScreenDpm, kMaxScreenDpm]; not finite or not positive gives def.
double SaneScreenDpm(double value, double def);
