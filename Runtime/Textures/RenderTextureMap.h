#pragma once

struct RenderSurfaceBase;
class RenderTexture;

// Device surfaces do not know their texture: this map from a render texture's colour and depth
// surfaces back to it tells which render texture is active. Render textures record their surfaces
// when they create them and remove them before destroying them.
namespace RenderTextureMap
{
void Initialize();
void Cleanup();
// Insert or replace; a null surface is ignored.
void Update(const RenderSurfaceBase* surface, RenderTexture* texture);
void Remove(const RenderSurfaceBase* surface);
// The texture, or null for an unknown surface or before Initialize.
RenderTexture* Query(const RenderSurfaceBase* surface);
} // namespace RenderTextureMap
