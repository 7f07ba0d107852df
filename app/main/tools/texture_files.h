#pragma once
// Choosing a picture for the picture fill of the selection, from one of the per-user folders.
#include <QString>

class IMainContext;

// Asks for a picture in UserDataFolder + folder; a chosen file becomes the selection's texture with
// the blue channel replaced, and txtFileName shows it. A file that cannot be read shows the image
// error and changes nothing.
void ChooseTextureFile(IMainContext& context, const QString& folder);
