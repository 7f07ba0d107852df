// Shape XML from outside (project pages, pasted XML): read into a shape of every registered class,
// then rendered small. Errors are fine; crashes, leaks, hangs and huge allocations are not.
#include "engine/effects/dtp_effect_shape.h"
#include "engine/shape/dtp_shape.h"
#include "platform/exception.h"
#include "tests/engine/text/text_test_support.h"

#include <QGuiApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Renders larger than this (mm, box plus margins) cost time without reaching new code; at one dot
// a millimetre every pixel path still runs.
constexpr double kMaxRenderedExtent = 48;

// Every shape of the tree small enough that its cache stays small.
bool SmallTree(const TdtpShape& shape, int& budget)
{
    if (--budget < 0)
        return false;
    const TdtpMargins& m = shape.DrawMargins();
    const double w = double(m.Left) + shape.DocWidth() + m.Right;
    const double h = double(m.Top) + shape.DocHeight() + m.Bottom;
    if (!(w <= kMaxRenderedExtent && h <= kMaxRenderedExtent))
        return false;
    for (int i = 0; i < shape.GetShapeCount(); ++i)
        if (!SmallTree(*shape.GetShapes(i), budget))
            return false;
    return true;
}

void RenderSmall(TdtpShape& shape)
{
    shape.Refresh();
    int budget = 64;
    if (!SmallTree(shape, budget))
        return;
    const TFloatRect area = shape.GetParentBounds(true);
    const double w = area.Right - area.Left, h = area.Bottom - area.Top;
    if (!(w > 0 && h > 0 && w <= kMaxRenderedExtent && h <= kMaxRenderedExtent))
        return;
    TdtpRenderInfo info;
    info.Dpm = 1;
    TBitmap32 bitmap(int(std::ceil(w * info.Dpm)) + 1, int(std::ceil(h * info.Dpm)) + 1);
    TdtpShape::PaintToBitmap(shape, bitmap, area, false, info);
    // The cached path once more, turned and translucent.
    shape.SetMasterAlpha(128);
    shape.SetDocAngle(shape.DocAngle() + 30);
    TdtpShape::PaintToBitmap(shape, bitmap, area, false, info);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        // System text needs the GUI application; no window is shown.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "shape_xml_fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        RegisterShapeClasses();
        RegisterEffectClasses();
        return true;
    }();
    (void)registered;
    // Polygon text takes its glyphs from the document's fonts.
    static texttest::TFontDocument document;
    TXmlDocument xml;
    try {
        xml.LoadFromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Exception&) {
        return 0;
    }
    for (const TdtpShapeClass& shapeClass : RegisteredShapeClasses()) {
        try {
            auto shape = shapeClass.Create();
            shape->SetDocument(&document);
            shape->LoadFromXmlNode(xml.Root());
            RenderSmall(*shape);
            // What was read goes out again.
            TXmlDocument out;
            shape->SaveToXmlNode(out.CreateRoot("shape"));
        } catch (const Exception&) {
        }
        document.UndoList.clear();
        document.Destroyed.clear();
        document.Errors.clear();
    }
    document.Fonts.Clear();
    return 0;
}
