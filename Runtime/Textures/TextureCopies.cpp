#include "Runtime/Textures/TextureCopies.h"

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>

namespace
{
uint8_t* CopyLevelAddress(const TextureData& target, int image, int level)
{
    return target.data + static_cast<size_t>(image) * target.imageSize
        + CalculateMipMapOffset(target.width, target.height, target.format, level);
}

ImageReference CopyLevelImage(const TextureData& target, int image, int level)
{
    const int width = std::max(target.width >> level, 1);
    const int height = std::max(target.height >> level, 1);
    return ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, target.format), target.format,
        CopyLevelAddress(target, image, level));
}
} // namespace

template<class Record>
bool FillPaddedTextureCopy(const Record& source, const TextureData& target)
{
    const bool compressed = IsAnyCompressedTextureFormat(target.format);
    for (int image = 0; image < target.imageCount; ++image)
        for (int level = 0; level < target.mipCount; ++level)
        {
            if (compressed)
            {
                if (!TextureOp<Record>::ExtractCompressedImage(&source, CopyLevelAddress(target, image, level),
                        std::max(target.width >> level, 1), std::max(target.height >> level, 1), image))
                    return false;
                continue;
            }
            ImageReference destination = CopyLevelImage(target, image, level);
            TextureOp<Record>::ExtractImage(&source, &destination, ImageReference::kBlitCopy, true, image);
        }
    return true;
}

template<class Record>
void FillScaledTextureCopy(const Record& source, const TextureData& target)
{
    for (int image = 0; image < target.imageCount; ++image)
        for (int level = 0; level < target.mipCount; ++level)
        {
            ImageReference destination = CopyLevelImage(target, image, level);
            TextureOp<Record>::ExtractImage(&source, &destination, ImageReference::kBlitBilinearScale, true, image);
        }
}

template bool FillPaddedTextureCopy<SharedTextureData>(const SharedTextureData&, const TextureData&);
template bool FillPaddedTextureCopy<TextureData>(const TextureData&, const TextureData&);
template void FillScaledTextureCopy<SharedTextureData>(const SharedTextureData&, const TextureData&);
template void FillScaledTextureCopy<TextureData>(const TextureData&, const TextureData&);

TextureData TextureDataOfBlock(SharedTextureData& block)
{
    TextureData data;
    data.data = block.GetData();
    data.imageSize = static_cast<uint32_t>(block.GetImageSize());
    data.width = block.GetWidth();
    data.height = block.GetHeight();
    data.imageCount = block.GetImageCount();
    data.format = block.GetFormat();
    data.mipCount = block.GetMipCount();
    return data;
}

void SetTextureCopySize(TextureData& target, int width, int height, TextureFormat format, bool mipmaps)
{
    target.width = width;
    target.height = height;
    target.format = format;
    target.imageSize = static_cast<uint32_t>(
        mipmaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format));
    target.mipCount = mipmaps ? CalculateMipMapCount3D(width, height, 1) : 1;
}
