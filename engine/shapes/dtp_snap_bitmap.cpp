/*
 * Builds a frame from two built-in children and resizes it when a picture arrives. The constructor
 * adds the rectangle, then the prompt, and fits the frame to them. ImageLoaded shows or hides
 * these children and refits the frame around its own centre; called without a picture, it brings
 * the placeholder back and leaves the size alone.
 */
#include "engine/shapes/dtp_snap_bitmap.h"

#include "engine/shapes/dtp_rectangle_shape.h"
#include "platform/numtext.h"

#include <cmath>

namespace {

constexpr float kFrameWidth = 120, kFrameHeight = 80;
constexpr std::uint16_t kFrameAnchors = akSizeXProp | akSizeYProp | akLeftLock | akTopLock; // 120
constexpr double kPromptPoints = 12;

} // namespace

TdtpSnapBitmap::TdtpSnapBitmap()
{
    auto frame = std::make_unique<TdtpRectangleShape>();
    frame->SetOutlineColor(0);
    frame->SetOutlineWidth(0);
    frame->SetFillColor(0xFFFFFF);
    frame->SetAnchors(kFrameAnchors);
    frame->SetDocBounds(0, 0, kFrameWidth, kFrameHeight);
    frame->SetBuiltIn(true);
    AddShape(std::move(frame));

    // The text classes are found by name: the frame only sets the prompt's properties by name.
    auto prompt = FindShapeClass(QStringLiteral("TdtpMemoShape")).Create();
    prompt->SetPropertyByName(QStringLiteral("AutoSize"), QStringLiteral("False"));
    // The 12 points are passed as millimetres: 12 * 25.4 / 72 is about 4.23.
    prompt->SetPropertyByName(QStringLiteral("FontHeight"), plat::FloatToText(kPromptPoints * 25.4 / 72));
    prompt->SetPropertyByName(QStringLiteral("Text"), QStringLiteral("Place image here"));
    prompt->SetPropertyByName(QStringLiteral("Alignment"), QStringLiteral("2"));
    prompt->SetPropertyByName(QStringLiteral("VertAlign"), QStringLiteral("1"));
    prompt->SetAllowEdit(false);
    prompt->SetAnchors(kFrameAnchors);
    prompt->SetDocBounds(2, 2, kFrameWidth - 4, kFrameHeight - 4);
    prompt->SetBuiltIn(true);
    AddShape(std::move(prompt));

    FitToChildren();
}

bool TdtpSnapBitmap::HitTestChild(QPoint point, TdtpShape*& shape)
{
    const bool hit = TdtpBitmapShape::HitTestChild(point, shape);
    // A null shape stays null, so a miss is not turned into a pick.
    if (shape)
        shape = this;
    return hit;
}

void TdtpSnapBitmap::ImageLoaded()
{
    TResourceAccess access(Image());
    const TBitmap32* picture = Image().Bitmap();
    for (int i = 0; i < GetShapeCount(); ++i)
        if (GetShapes(i)->BuiltIn())
            GetShapes(i)->SetVisible(!picture);
    if (!picture)
        return;
    const double pixels = double(picture->Width()) * picture->Height();
    const double area = double(DocWidth()) * DocHeight();
    // Written as a negation so that a NaN area also stops here, before the division.
    if (!(pixels > 0 && area > 0))
        return;
    // Dividing both sides by d keeps the frame's area: 600 x 100 pixels in a 120 x 80 frame give d
    // = sqrt(60000 / 9600) = 2.5 and a 240 x 40 frame, again 9600.
    const double d = std::sqrt(pixels / area);
    const double width = picture->Width() / d, height = picture->Height() / d;
    SetDocBounds(float(DocLeft() + (DocWidth() - width) / 2), float(DocTop() + (DocHeight() - height) / 2),
                 float(width), float(height));
    LockAspectRatio();
    Refresh();
}
