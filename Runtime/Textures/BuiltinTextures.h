#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

// The default texture of each dimension, bound where a texture property holds none. The table
// starts with no textures (id 0) and is the device's default-texture query from the graphics
// start-up on; generating the built-in textures fills the ids.
namespace builtintex
{
TextureID GetDefaultTexture(TextureDimension dimension);
const RavidoDev::TexEnv& GetDefaultTexEnv(TextureDimension dimension);
void SetDefaultTexture(TextureDimension dimension, TextureID texture);
// Makes the table the device's default-texture query (the graphics start-up does it).
void InstallDefaultTextureQuery();
} // namespace builtintex
