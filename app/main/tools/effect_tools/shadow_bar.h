#pragma once
// The Shadow Tools bar: opacity, intensity, colour, blur and the two offsets of the shadow.
class IMainContext;

void BindShadowBar(IMainContext& context);
