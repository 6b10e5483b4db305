#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

class ApiGLES;
struct DeviceStateGLES;
struct GfxTextureParam;
struct RenderSurfaceBase;

// The device's texture bookkeeping: binding ids for drawing, registering and deleting native
// textures, and the mipmaps of render textures generated after they were rendered into.
namespace gles
{
// Binds each id's texture on its unit; an id with no texture unbinds the unit.
void SetTextures(DeviceStateGLES& state, int count, const GfxTextureParam* textures);
void RegisterNativeTexture(TextureID id, unsigned glName, TextureDimension dimension);
void UnregisterNativeTexture(TextureID id);
// Deletes the GL texture and forgets every unit that showed it.
void DeleteTexture(DeviceStateGLES& state, TextureID id);
intptr_t GetNativeTexturePointer(TextureID id);
void SetTextureParams(DeviceStateGLES& state, TextureID id, TextureDimension dimension, TextureFilterMode filter,
    TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap, ShadowSamplingMode shadowMode);

void AddPendingMipGen(RenderSurfaceBase* surface);
void CancelPendingMipGen(RenderSurfaceBase* surface);
// Generates the queued surfaces' mipmaps, in order, and empties the queue.
void ProcessPendingMipGens();
int GetPendingMipGenCount();
} // namespace gles
