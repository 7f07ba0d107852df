/*
 * Plays a metafile, kept as a resource, into the shape's box, and can substitute the shape's own
 * pen and brush while each record runs. The resource decodes its bytes into a TdtpMetafileObject
 * through OnDecode, and painting and initial sizing fetch that object under a TResourceAccess.
 * PaintCanvas hands the records one by one to PlayRecord, where the substitution happens. Changes
 * to the pen, the brush or the override flags all end in StyleChanged, which refreshes the shape
 * and reports the change.
 */
#include "engine/shapes/dtp_exposed_metafile.h"

#include "engine/metafile/metafile_player.h"
#include "engine/resource/dtp_buffer_node.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// NaN becomes 0 and other values are rounded and held within 2^30 either way, so the cast to int
// is defined; 3e12 gives 1073741824.
int RenderCoord(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp<double>(plat::Round(std::clamp(v, -1e18, 1e18)), -(1 << 30), 1 << 30));
}

QColor ToQColor(TColor color)
{
    // Red sits in bits 16 to 23 of the converted value. The alpha byte is dropped, so the colour
    // is opaque.
    const TColor32 c = plat::Color32(color);
    return QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
}

// Maps psClear to the null pen and keeps the styles from psSolid to psDashDotDot; any other, such
// as psInsideFrame, draws solid. A negative width becomes 0.
TGdiPen GdiPen(const TPen& pen)
{
    TGdiPen result;
    // The pen's mode is a drawing mode of the canvas, not part of the pen: selecting the pen leaves it.
    result.Style = pen.Style() == psClear                                  ? psNullPen
                   : pen.Style() >= psSolid && pen.Style() <= psDashDotDot ? pen.Style()
                                                                           : psSolidPen;
    result.Width = std::max(0, pen.Width());
    result.Color = ToQColor(pen.Color());
    return result;
}

TGdiBrush GdiBrush(const TBrush& brush)
{
    TGdiBrush result;
    result.Color = ToQColor(brush.Color());
    // A non-empty pattern wins over the style, so even a bsClear brush paints its bitmap.
    if (const TBitmap32* pattern = brush.Bitmap(); pattern && !pattern->Empty()) {
        result.Style = bsPatternBrush;
        result.Pattern = pattern->OpaqueImage(pattern->BoundsRect()).convertToFormat(QImage::Format_ARGB32);
    } else if (brush.Style() == bsClear) {
        result.Style = bsNullBrush;
    } else if (brush.Style() >= bsHorizontal && brush.Style() <= bsDiagCross) {
        result.Style = bsHatchedBrush;
        // Hatches count from zero: bsHorizontal gives 0.
        result.Hatch = brush.Style() - bsHorizontal;
    }
    return result;
}

} // namespace

TdtpExposedMetafile::TdtpExposedMetafile() : FImage(std::make_unique<TdtpResource>())
{
    FBrush.OnChange = [this] { StyleChanged(); };
    FPen.OnChange = [this] { StyleChanged(); };
    FImage->OnDecode = [](TdtpResource* sender, std::unique_ptr<TdtpResourceObject>& object) {
        object = std::make_unique<TdtpMetafileObject>(sender->Bytes().ReadAll(kMaxMetafileBytes));
    };
    FImage->OnEncode = [](TdtpResource* sender, const TdtpResourceObject& object) {
        // The reference cast throws std::bad_cast if the resource holds another kind of object.
        sender->Bytes().Write(dynamic_cast<const TdtpMetafileObject&>(object).Metafile.Bytes());
    };
    FImage->OnChange = [this](TdtpResource*) { MetafileLoaded(); };
}

TdtpExposedMetafile::~TdtpExposedMetafile()
{
    // The callbacks capture this and must not fire while the members are being destroyed.
    FImage->OnChange = nullptr;
    FBrush.OnChange = nullptr;
    FPen.OnChange = nullptr;
}

void TdtpExposedMetafile::StyleChanged()
{
    Refresh();
    Changed();
}

void TdtpExposedMetafile::SetOverride(bool& field, bool value)
{
    // Setting the value already held causes neither a redraw nor a change report.
    if (value == field)
        return;
    field = value;
    StyleChanged();
}

void TdtpExposedMetafile::SetOverridePen(bool value)
{
    SetOverride(FOverridePen, value);
}

void TdtpExposedMetafile::SetOverrideBrush(bool value)
{
    SetOverride(FOverrideBrush, value);
}

void TdtpExposedMetafile::CollectArchiveNames(QStringList& names)
{
    TdtpEffectShape::CollectArchiveNames(names);
    FImage->CollectArchiveNames(names);
}

void TdtpExposedMetafile::SetDocument(IdtpShapeDocument* document)
{
    TdtpEffectShape::SetDocument(document);
    FImage->SetDocument(document);
}

void TdtpExposedMetafile::MetafileLoaded()
{
    // One non-zero dimension is enough to keep the present box, so loading another metafile does
    // not resize a shape that already has a size.
    if (DocWidth() != 0 || DocHeight() != 0)
        return;
    TResourceAccess access(*FImage);
    const auto* object = dynamic_cast<TdtpMetafileObject*>(FImage->GetObject());
    if (!object)
        return;
    // Sizes are taken as pixels at 150 dpi: 300 / (150 / 25.4) = 50.8 mm.
    SetDocWidth(float(object->Metafile.Width() / kPictureDpm));
    SetDocHeight(float(object->Metafile.Height() / kPictureDpm));
    LockAspectRatio();
}

void TdtpExposedMetafile::PaintCanvas(QPainter& canvas, const TdtpRenderInfo& info)
{
    (void)info;
    // Held until playing ends, because object points into the resource.
    TResourceAccess access(*FImage);
    const TdtpMetafileObject* object = nullptr;
    try {
        object = dynamic_cast<TdtpMetafileObject*>(FImage->GetObject());
    } catch (const Exception&) {
        // A metafile that cannot be read is not drawn; the rest of the design still is.
    }
    if (!object)
        return;
    const plat::RasterMatrix& m = RenderMapping();
    const plat::PointD tl = m.Map({0, 0});
    const plat::PointD br = m.Map({DocWidth(), DocHeight()});
    // QRectF takes its width as the plain difference of the corners, so no minus one is needed: 10
    // and 20 give 10.
    const QRectF dest(QPointF(RenderCoord(tl.x), RenderCoord(tl.y)),
                      QPointF(RenderCoord(br.x), RenderCoord(br.y)));
    if (dest.width() <= 0 || dest.height() <= 0)
        return;
    TMetafilePlayer player(canvas, object->Metafile, dest);
    player.Play([this](TMetafilePlayer& p, const TMetafileRecord& record) { PlayRecord(p, record); });
}

void TdtpExposedMetafile::PlayRecord(TMetafilePlayer& player, const TMetafileRecord& record)
{
    // A reference to the player's live state: the assignments below take effect for the record,
    // and the copies of pen and brush allow the way back.
    TGdiState& state = player.State();
    const TGdiPen pen = state.Pen;
    const TGdiBrush brush = state.Brush;
    if (FOverridePen)
        state.Pen = GdiPen(FPen);
    if (FOverrideBrush)
        state.Brush = GdiBrush(FBrush);
    player.PlayRecord(record);
    // What was selected before comes back, so a record's own selection never outlives it.
    if (FOverridePen)
        state.Pen = pen;
    // Each half is restored only if it was overridden. With just the brush overridden, a pen
    // selected by this record stays selected for the next one.
    if (FOverrideBrush)
        state.Brush = brush;
}

// ---------------------------------------------------------------------------------------------
// XML

void TdtpExposedMetafile::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpEffectShape::SaveToXmlNode(node);
    FImage->SaveToXmlNode(node.NodeFindOrCreate("Image"));
    node.WriteBool("OverridePen", FOverridePen, false);
    // Pen settings are written only while they override; otherwise they are not saved with the
    // shape.
    if (FOverridePen) {
        TXmlNode pen = node.NodeFindOrCreate("Pen");
        pen.WriteColor("Color", FPen.Color(), 0);
        pen.WriteInteger("Mode", FPen.Mode(), 0);
        pen.WriteInteger("Style", FPen.Style(), 0);
        pen.WriteInteger("Width", FPen.Width(), 0);
    }
    node.WriteBool("OverrideBrush", FOverrideBrush, false);
    if (FOverrideBrush) {
        TXmlNode brush = node.NodeFindOrCreate("Brush");
        brush.WriteColor("Color", FBrush.Color(), 0);
        brush.WriteInteger("Style", FBrush.Style(), 0);
        // The pattern goes beside the Brush node, not inside it, and LoadFromXmlNode looks for it
        // there.
        if (FBrush.Bitmap())
            WriteBitmapNode(node, QStringLiteral("BrushBitmap"), *FBrush.Bitmap(), 4);
    }
}

void TdtpExposedMetafile::LoadFromXmlNode(TXmlNode node)
{
    // The base part comes before the image, so a size it sets is already there when MetafileLoaded
    // checks for one.
    TdtpEffectShape::LoadFromXmlNode(node);
    if (const TXmlNode image = node.NodeByName("Image"))
        FImage->LoadFromXmlNode(image);
    SetOverridePen(node.ReadBool("OverridePen", false));
    if (FOverridePen) {
        const TXmlNode pen = node.NodeByName("Pen");
        FPen.SetColor(pen.ReadColor("Color", 0));
        // The file may hold any number, so mode and style are forced into their enum ranges; a
        // style of 99 becomes psInsideFrame.
        FPen.SetMode(std::clamp<int>(pen.ReadInteger("Mode", 0), pmBlack, pmNotXor));
        FPen.SetStyle(std::clamp<int>(pen.ReadInteger("Style", 0), psSolid, psInsideFrame));
        FPen.SetWidth(std::max(pen.ReadInteger("Width", 0), 0));
    }
    SetOverrideBrush(node.ReadBool("OverrideBrush", false));
    if (FOverrideBrush) {
        const TXmlNode brush = node.NodeByName("Brush");
        FBrush.SetColor(brush.ReadColor("Color", 0));
        FBrush.SetStyle(std::clamp<int>(brush.ReadInteger("Style", 0), bsSolid, bsDiagCross));
        TBitmap32 pattern;
        bool read = false;
        try {
            // The declared size is checked before the pattern is read: 5242880 bytes exceeds the
            // limit of 4194304 and throws, which leaves read false.
            const std::int64_t size = node.NodeByName("BrushBitmap").ReadInt64("SourceSize");
            if (size < 0 || size > kMaxBrushBitmapBytes)
                throw Exception(QStringLiteral("Brush pattern of %1 bytes is too large").arg(size));
            read = ReadBitmapNode(node, QStringLiteral("BrushBitmap"), pattern, 4);
        } catch (const Exception& e) {
            // The shape keeps everything else it read.
            ReportLoadError(e.Message());
        }
        // A failed or empty pattern clears the brush's bitmap, so GdiBrush falls back to the style
        // and colour read above.
        FBrush.SetBitmap(read && !pattern.Empty() ? &pattern : nullptr);
    }
}
