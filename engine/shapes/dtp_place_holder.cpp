/*
 * Assembles a group from a white frame and a read-only caption laid over it, then fits the group
 * around both.
 */
#include "engine/shapes/dtp_place_holder.h"

#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_memo_shape.h"

namespace {

constexpr std::uint16_t kFollowParent = akSizeXProp | akSizeYProp | akLeftLock | akTopLock; // 120

} // namespace

TdtpPlaceHolder::TdtpPlaceHolder()
{
    SetGrouped(true);
    auto frame = std::make_unique<TdtpRectangleShape>();
    frame->SetOutlineColor(0);
    // Width 0 with the outline still in use gives a hairline, not a band.
    frame->SetOutlineWidth(0);
    frame->SetFillColor(0xFFFFFF);
    frame->SetAnchors(kFollowParent);
    frame->SetDocBounds(0, 0, 40, 30);
    frame->SetBuiltIn(true);
    AddShape(std::move(frame));

    auto caption = std::make_unique<TdtpMemoShape>();
    caption->SetAutoSize(false);
    caption->SetFontSizePt(12);
    caption->SetAlignment(taCenter);
    caption->SetVertAlign(vaCenter);
    caption->SetAllowEdit(false);
    caption->SetAnchors(kFollowParent);
    // Inset 2 mm on every side: 2 + 36 = 38 of 40.
    caption->SetDocBounds(2, 2, 36, 26);
    caption->SetText(QStringLiteral("Place image here"));
    caption->SetBuiltIn(true);
    AddShape(std::move(caption));

    // Must come after both children are added.
    FitToChildren();
}
