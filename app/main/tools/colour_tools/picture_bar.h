#pragma once
// The Fill with Picture bar: a texture from the Textures folder, its opacity, offset and tiling.
class IMainContext;

void BindPictureBar(IMainContext& context);
