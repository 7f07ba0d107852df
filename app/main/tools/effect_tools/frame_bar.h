#pragma once
// The Frame Tools bar: colour, width, spacing and radius of the frame.
class IMainContext;

void BindFrameBar(IMainContext& context);
