#pragma once
// Vector clip art: an enhanced or placeable Windows metafile held in a resource, played into the
// shape's render bitmap, optionally with the shape's own pen and brush for every record so that one
// drawing can be recoloured.
#include "engine/effects/dtp_effect_shape.h"
#include "engine/metafile/metafile.h"
#include "engine/resource/dtp_resource.h"
#include "engine/shapes/dtp_pen_brush.h"

#include <memory>

class TMetafilePlayer;

// Largest pattern bitmap a file may give the brush (bytes of its bitmap file).
constexpr std::int64_t kMaxBrushBitmapBytes = std::int64_t(4) << 20;

// The decoded form of the metafile shape's resource.
class TdtpMetafileObject : public TdtpResourceObject {
public:
    explicit TdtpMetafileObject(QByteArray bytes) : Metafile(std::move(bytes)) {}
    TMetafile Metafile;
};

class TdtpExposedMetafile : public TdtpEffectShape {
public:
    TdtpExposedMetafile();
    ~TdtpExposedMetafile() override;

    static QString StaticClassName() { return QStringLiteral("TdtpExposedMetafile"); }
    QString ClassName() const override { return StaticClassName(); }

    void CollectArchiveNames(QStringList& names) override;
    void PaintCanvas(QPainter& canvas, const TdtpRenderInfo& info) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    bool UsesCanvas() const override { return true; }
    // Playing takes the resources' lock, which the thread that started a render may hold.
    bool CompositesInParallel() const override { return false; }
    // The resource needs the document for its container.
    void SetDocument(IdtpShapeDocument* document) override;

    // One record, with the shape's pen and brush selected around it while they override.
    virtual void PlayRecord(TMetafilePlayer& player, const TMetafileRecord& record);

    bool OverridePen() const { return FOverridePen; }
    void SetOverridePen(bool value);
    bool OverrideBrush() const { return FOverrideBrush; }
    void SetOverrideBrush(bool value);
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }
    TdtpResource& Image() const { return *FImage; }

private:
    // A file was loaded into the resource: a new shape takes the metafile's size at 150 dpi.
    void MetafileLoaded();
    void StyleChanged();
    // Stores a changed override flag; no undo record.
    void SetOverride(bool& field, bool value);

    bool FOverrideBrush = false;
    bool FOverridePen = false;
    TBrush FBrush;
    TPen FPen;
    std::unique_ptr<TdtpResource> FImage;
};
