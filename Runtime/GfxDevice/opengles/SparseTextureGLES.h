#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/GfxDevice/opengles/GLESTypes.h"

// The device's partially resident textures: each id's size, tile size and sparse level count,
// from a successful creation until the texture is deleted or created again.
namespace gles
{
// The tile size; (1, 1) when GL refuses to make the texture sparse (it then has no entry).
SparseTextureInfo CreateSparseTextureGLES(TextureID id, int width, int height, gl::TexFormat format, int mipCount);
// Commits and fills one tile, or decommits it when data is null; levels of the shared tail are
// always resident and only filled. Nothing for an id without an entry.
void UploadSparseTextureTileGLES(TextureID id, int tileX, int tileY, int mipLevel, const unsigned char* data);
void DeleteSparseTextureGLES(TextureID id);
bool HasSparseTextureGLES(TextureID id);
} // namespace gles
