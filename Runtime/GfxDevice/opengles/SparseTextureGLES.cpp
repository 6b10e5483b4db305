#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"

#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceTexturesGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <algorithm>
#include <map>

namespace
{
struct SparseTextureInfoGLES
{
    int width;
    int height;
    int tileWidth;
    int tileHeight;
    int sparseLevels;
    gl::TexFormat format;
};

std::map<TextureID, SparseTextureInfoGLES>& SparseTextures()
{
    static std::map<TextureID, SparseTextureInfoGLES> s_Textures;
    return s_Textures;
}

void ClearSparseTextures(void*)
{
    SparseTextures().clear();
}

RegisterRuntimeInitializeAndCleanup s_SparseTextureCallbacks(nullptr, &ClearSparseTextures);

// Binds the id's texture on unit 0 as the device's own texture binding does.
NativeTextureGLES* BindOnUnitZero(TextureID id)
{
    NativeTextureGLES* native = TextureIdMapGLES_QueryOrCreate(gGL, kTexDim2D, id);
    const GfxTextureParam param = { 0, -1, id };
    gles::SetTextures(*g_DeviceStateGLES, 1, &param);
    return native;
}

int LevelSize(int size, int level)
{
    return std::max(size >> std::min(level, 31), 1);
}
} // namespace

namespace gles
{
SparseTextureInfo CreateSparseTextureGLES(TextureID id, int width, int height, gl::TexFormat format, int mipCount)
{
    DeleteSparseTextureGLES(id);
    SparseTextureInfo result;
    // Without the capability the entry points may be missing: no texture is made sparse.
    if (!GetGraphicsCaps().hasSparseTextures)
        return result;
    NativeTextureGLES* native = BindOnUnitZero(id);
    int tileWidth = 1;
    int tileHeight = 1;
    int sparseLevels = 0;
    if (!gGL->CreateSparseTexture(
            native->texture, kTexDim2D, format, mipCount, width, height, 1, tileWidth, tileHeight, sparseLevels))
        return result;
    SparseTextures()[id] = { width, height, tileWidth, tileHeight, sparseLevels, format };
    result.tileWidth = tileWidth;
    result.tileHeight = tileHeight;
    return result;
}

void UploadSparseTextureTileGLES(TextureID id, int tileX, int tileY, int mipLevel, const unsigned char* data)
{
    std::map<TextureID, SparseTextureInfoGLES>::const_iterator found = SparseTextures().find(id);
    if (found == SparseTextures().end())
        return;
    const SparseTextureInfoGLES& info = found->second;
    NativeTextureGLES* native = BindOnUnitZero(id);
    const int x = tileX * info.tileWidth;
    const int y = tileY * info.tileHeight;
    if (mipLevel < info.sparseLevels)
        gGL->CommitSparseTexturePages(
            native->texture, kTexDim2D, mipLevel, x, y, 0, info.tileWidth, info.tileHeight, 1, data != nullptr);
    if (data == nullptr)
        return;
    const int width = std::min(info.tileWidth, LevelSize(info.width, mipLevel));
    const int height = std::min(info.tileHeight, LevelSize(info.height, mipLevel));
    gGL->TextureSubImage(native->texture, kTexDim2D, info.format, mipLevel, x, y, 0, width, height, 1, 0, data);
}

void DeleteSparseTextureGLES(TextureID id)
{
    SparseTextures().erase(id);
}

bool HasSparseTextureGLES(TextureID id)
{
    return SparseTextures().count(id) != 0;
}
} // namespace gles
