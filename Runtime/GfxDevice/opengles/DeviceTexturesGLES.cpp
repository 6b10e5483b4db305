#include "Runtime/GfxDevice/opengles/DeviceTexturesGLES.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"

#include <algorithm>

namespace
{
dynamic_array<RenderSurfaceBase*>& PendingMipGens()
{
    static dynamic_array<RenderSurfaceBase*> s_Pending(kMemDynamicArray);
    return s_Pending;
}
} // namespace

namespace gles
{
void SetTextures(DeviceStateGLES& state, int count, const GfxTextureParam* textures)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& param = textures[i];
        // A negative index names no unit; one past the device's units is refused by SetTexture.
        if (param.textureIndex < 0)
            continue;
        const unsigned unit = static_cast<unsigned>(param.textureIndex);
        const NativeTextureGLES* native = TextureIdMapGLES_Query(param.textureID);
        if (native != nullptr)
            SetTexture(state, native->texture, native->dimension, unit, kBuiltinSamplerNone);
        else
            SetTexture(state, 0, kTexDim2D, unit, kBuiltinSamplerNone);
    }
}

void RegisterNativeTexture(TextureID id, unsigned glName, TextureDimension dimension)
{
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrAlloc(id);
    record->texture = glName;
    record->dimension = dimension;
}

void UnregisterNativeTexture(TextureID id)
{
    TextureIdMapGLES_Free(id);
}

void DeleteTexture(DeviceStateGLES& state, TextureID id)
{
    NativeTextureGLES* record = TextureIdMapGLES_Query(id);
    if (record == nullptr)
        return;
    DeleteSparseTextureGLES(id);
    const int units = std::min<int>(GetGraphicsCaps().maxTexCoords, DeviceStateGLES::kTextureUnitCount);
    for (int unit = 0; unit < units; ++unit)
    {
        if (state.textureUnits[unit].texture == static_cast<int32_t>(record->texture))
            Invalidate(state.textureUnits[unit]);
    }
    unsigned name = record->texture;
    TextureIdMapGLES_Free(id);
    if (name != 0)
        state.api->DeleteTexture(name);
}

intptr_t GetNativeTexturePointer(TextureID id)
{
    const NativeTextureGLES* record = TextureIdMapGLES_Query(id);
    return record != nullptr ? static_cast<intptr_t>(record->texture) : 0;
}

void SetTextureParams(DeviceStateGLES& state, TextureID id, TextureDimension dimension, TextureFilterMode filter,
    TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap, ShadowSamplingMode shadowMode)
{
    NativeTextureGLES* record = TextureIdMapGLES_QueryOrCreate(state.api, dimension, id);
    SetTexture(state, record->texture, record->dimension, 0, kBuiltinSamplerNone);
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    state.api->TextureSampler(record->texture, record->dimension, filter, wrap, anisoLevel, mipBias, hasMipMap,
        shadowMode, gl::kTextureSrgbDecode);
}

void AddPendingMipGen(RenderSurfaceBase* surface)
{
    PendingMipGens().push_back(surface);
}

void CancelPendingMipGen(RenderSurfaceBase* surface)
{
    dynamic_array<RenderSurfaceBase*>& pending = PendingMipGens();
    pending.erase(std::remove(pending.begin(), pending.end(), surface), pending.end());
}

void ProcessPendingMipGens()
{
    dynamic_array<RenderSurfaceBase*>& pending = PendingMipGens();
    if (pending.empty())
        return;
    for (RenderSurfaceBase* surface : pending)
    {
        const NativeTextureGLES* native = TextureIdMapGLES_Query(surface->textureID);
        if (native != nullptr && gGL != nullptr)
            gGL->GenerateMipmap(native->texture, surface->dim);
    }
    pending.clear();
}

int GetPendingMipGenCount()
{
    return static_cast<int>(PendingMipGens().size());
}
} // namespace gles
