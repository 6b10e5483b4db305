#pragma once

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

class Cubemap;
class Texture2D;
class Texture3D;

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

// The small textures made in code once the device exists: white, black, red, grey, a grey ramp, a
// flat normal map, random rotations, a halo, the light attenuation, the dither masks and the
// specular lookup. They fill the default textures and the device's built-in texture parameters and
// live, hidden, as long as the process. A second call makes nothing.
void GenerateBuiltinTextures();
// Binds the device's built-in texture parameters to the textures; a texture not made binds id 0.
void ReinitBuiltinTextures();

// Null until the textures are made.
Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetHaloTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetDitherMaskTexture2D();
Texture3D* GetDitherMaskTexture3D();
Cubemap* GetBlackCube();
// Only once the textures are made.
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();

// Test support: destroys the made textures and empties the default table, so that the next
// generation starts afresh.
void DestroyBuiltinTexturesForTests();
} // namespace builtintex
