#pragma once
// The Blur Tools bar: opacity, colour and radius of the blur.
class IMainContext;

void BindBlurBar(IMainContext& context);
