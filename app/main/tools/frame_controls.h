#pragma once
// The font name and size boxes, the arrow-style boxes, the text-outline switch and the picture-fill
// bar's Browse, Apply and Cancel.
class IMainContext;
class QString;

// "0" counts as 1; an empty text does nothing. The font-size slider takes the rounded number.
void FontSizeTyped(IMainContext& context, const QString& text);
void BindFrameControls(IMainContext& context);
