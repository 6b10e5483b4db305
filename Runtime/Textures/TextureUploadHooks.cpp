#include "Runtime/Textures/TextureUploadHooks.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureCopies.h"

namespace
{
int UploadStreamedTexture2D(TextureID texture, uint8_t* data, unsigned size, int width, int height, int mipCount,
    TextureFormat format, unsigned uploadFlags, TextureUsageMode usage, TextureColorSpace colorSpace, GfxDevice& device)
{
    return UploadTexture2DData(texture, data, size, width, height, mipCount, format, uploadFlags, usage, colorSpace,
               Texture::GetMasterTextureLimit(), device)
        ? 1
        : 0;
}

int UploadStreamedCube(TextureID texture, uint8_t* data, unsigned size, unsigned faceSize, int width, int height,
    int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace, GfxDevice& device)
{
    return UploadCubemapData(
               texture, data, size, faceSize, width, height, mipCount, format, uploadFlags, colorSpace, device)
        ? 1
        : 0;
}

// The padded copy in the source format and, unless the texture is always padded, the scaled one.
void ConvertStreamedTextureCopies(FileTextureUploadInstruction& instruction)
{
    TextureData source;
    source.data = instruction.readData;
    source.imageSize = instruction.imageSize;
    source.width = instruction.dataWidth;
    source.height = instruction.dataHeight;
    source.imageCount = instruction.imageCount;
    source.format = instruction.format;
    source.mipCount = instruction.GetMipCount();
    if (instruction.targetA.data != nullptr && !FillPaddedTextureCopy(source, instruction.targetA))
        ErrorString("A streamed texture's compressed blocks are not stored in rows and cannot be padded for the "
                    "device; its padded copy is left as it was made.");
    if (instruction.targetB.data != nullptr
        && static_cast<int>(instruction.GetUsageMode()) != FileTextureUploadInstruction::kUsageConvertToA)
        FillScaledTextureCopy(source, instruction.targetB);
}

AsyncFence StreamedTextureFence(Object& texture)
{
    return static_cast<Texture2D&>(texture).GetAsyncFence();
}
} // namespace

void InstallTextureUploadHooks()
{
    AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    hooks.upload2D = &UploadStreamedTexture2D;
    hooks.uploadCube = &UploadStreamedCube;
    hooks.bytesForOnePixel = &GetBytesForOnePixel;
    hooks.convert = &ConvertStreamedTextureCopies;
    hooks.getTextureFence = &StreamedTextureFence;
}

void RemoveTextureUploadHooks()
{
    AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    if (hooks.upload2D != &UploadStreamedTexture2D)
        return;
    hooks.upload2D = nullptr;
    hooks.uploadCube = nullptr;
    hooks.bytesForOnePixel = nullptr;
    hooks.convert = nullptr;
    hooks.getTextureFence = nullptr;
}
