#pragma once

#include "Runtime/GfxDevice/FileTextureUploadInstruction.h"

class SharedTextureData;

// The two copies of a texture whose size the device does not take: a padded copy in the source
// format (each level copied into the top-left corner, its border repeated) and a scaled copy
// (bilinear, uncompressed). The target describes the copy's size, format, images and levels and
// holds room for all of them; the source is a pixel block or a streamed texture's read data.
// The padded copy is false when a compressed format's levels cannot be copied block row by block
// row; what it did not reach stays as it was made.
template<class Record>
bool FillPaddedTextureCopy(const Record& source, const TextureData& target);
template<class Record>
void FillScaledTextureCopy(const Record& source, const TextureData& target);

// A pixel block described as a copy target.
TextureData TextureDataOfBlock(SharedTextureData& block);
// The size of a copy of width x height: its image size (with the full chain when mipmaps are
// asked for) and its level count.
void SetTextureCopySize(TextureData& target, int width, int height, TextureFormat format, bool mipmaps);
