#pragma once

#include "Runtime/Core/Math/Rect.h"

class Texture2D;

// Copies the textures into one atlas and gives each its rectangle there, in normalised atlas
// coordinates. Null entries get an empty rectangle; a texture listed twice is packed once.
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures, Rectf* rects,
    int padding, bool upload, bool makeNoLongerReadable);
// The same for distinct, non-null textures. The atlas keeps DXT data compressed when every input
// allows it; inputs that do not fit the maximum size are shrunk. False when no placement fits or
// the atlas cannot be made.
bool PackTextureAtlas(
    Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures, Rectf* rects, int padding, bool mipmaps);
// Rebuilds the mip maps of an uncompressed atlas and uploads it.
void UploadTextureAtlas(Texture2D* atlas, bool makeNoLongerReadable);
