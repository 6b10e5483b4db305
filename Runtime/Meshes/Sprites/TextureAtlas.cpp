#include "Runtime/Meshes/Sprites/TextureAtlas.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageOperations.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Meshes/Geometry/PackingNode.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
enum AtlasCompression
{
    kAtlasUncompressed = 0,
    kAtlasDXT1 = 1,
    kAtlasDXT5 = 2
};
const int kMaxShrinkPasses = 100;
const int kMinimumAtlasSize = 8;

struct AtlasInput
{
    Texture2D* texture;
    int width, height;
    float x = 0.0f, y = 0.0f, leafWidth = 0.0f, leafHeight = 0.0f;
};

bool Is16BitFormat(TextureFormat format)
{
    return format == kTexFormatARGB4444 || format == kTexFormatRGBA4444;
}

// Places every input, largest area first, growing the atlas side by side and, at the maximum
// size, shrinking the inputs; false after the last shrink pass fails.
bool PlaceAtlasInputs(std::vector<AtlasInput>& inputs, const std::vector<int>& order, int maxSize, int padding,
    int& compression, int& width, int& height)
{
    int shrinks = 0;
    for (;;)
    {
        PackingNode root(0.0f, 0.0f, float(width), float(height));
        bool placed = true;
        for (int index : order)
        {
            AtlasInput& input = inputs[size_t(index)];
            const PackingNode* leaf = root.Insert(
                float(input.width), float(input.height), float(padding), compression != kAtlasUncompressed);
            if (leaf == nullptr)
            {
                placed = false;
                break;
            }
            input.x = leaf->x;
            input.y = leaf->y;
            input.leafWidth = leaf->width;
            input.leafHeight = leaf->height;
        }
        if (placed)
            return true;
        if (width >= maxSize && height < maxSize)
            height = std::min(height * 2, maxSize);
        else if (width >= maxSize && height >= maxSize)
        {
            if (shrinks == kMaxShrinkPasses)
                return false;
            for (AtlasInput& input : inputs)
            {
                if (input.width > 4 && input.height > 4)
                {
                    input.width = input.width * 3 / 4;
                    input.height = input.height * 3 / 4;
                }
            }
            compression = kAtlasUncompressed;
            ++shrinks;
        }
        else if (height >= maxSize || width < height)
            width = std::min(width * 2, maxSize);
        else
            height = std::min(height * 2, maxSize);
    }
}

TextureFormat ChooseAtlasFormat(int compression, bool sixteenBit)
{
    if (compression == kAtlasDXT1)
        return kTexFormatDXT1;
    if (compression == kAtlasDXT5)
        return kTexFormatDXT5;
    if (sixteenBit)
    {
        if (GetGraphicsCaps().SupportsTextureFormat(kTexFormatARGB4444))
            return kTexFormatARGB4444;
        if (GetGraphicsCaps().SupportsTextureFormat(kTexFormatRGBA4444))
            return kTexFormatRGBA4444;
    }
    return kTexFormatARGB32;
}

void CopyCompressedInput(Texture2D& atlas, const AtlasInput& input, int atlasWidth, int atlasHeight)
{
    const SharedTextureData* source = input.texture->GetSharedTextureData();
    if (source == nullptr || source->GetData() == nullptr)
    {
        ErrorStringMsg("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in "
                       "the texture importer advanced settings\n",
            input.texture->GetName());
        return;
    }
    uint8_t* destination = atlas.GetWritableImageData(0);
    const TextureFormat atlasFormat = atlas.GetTextureFormat();
    const TextureFormat sourceFormat = source->GetFormat();
    const int blockBytes = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int levels = std::min(source->GetMipCount(), atlas.CountDataMipmaps());
    int x = int(input.x), y = int(input.y), leafWidth = int(input.leafWidth), leafHeight = int(input.leafHeight);
    int width = source->GetWidth(), height = source->GetHeight(), levelWidth = atlasWidth, levelHeight = atlasHeight;
    for (int level = 0; level < levels; ++level)
    {
        const uint8_t* from
            = source->GetData() + CalculateMipMapOffset(source->GetWidth(), source->GetHeight(), sourceFormat, level);
        uint8_t* to = destination + CalculateMipMapOffset(atlasWidth, atlasHeight, atlasFormat, level)
            + (size_t(y / 4) * size_t(levelWidth / 4) + size_t(x / 4)) * size_t(blockBytes);
        if (sourceFormat == atlasFormat)
            BlitCopyCompressedImage(atlasFormat, from, width, height, to, levelWidth, levelHeight - y, false);
        else
            BlitCopyCompressedDXT1ToDXT5(from, width, height, to, levelWidth, levelHeight - y);
        x /= 2;
        y /= 2;
        leafWidth /= 2;
        leafHeight /= 2;
        width = std::max(width / 2, 4);
        height = std::max(height / 2, 4);
        levelWidth = std::max(levelWidth / 2, 4);
        levelHeight = std::max(levelHeight / 2, 4);
        if (x % 4 != 0 || y % 4 != 0 || leafWidth < 4 || leafHeight < 4)
            break;
    }
}

void CopyUncompressedInput(Texture2D& atlas, const AtlasInput& input, int padding, Image& decoded)
{
    const SharedTextureData* source = input.texture->GetSharedTextureData();
    const bool direct
        = source != nullptr && source->GetData() != nullptr && !IsAnyCompressedTextureFormat(source->GetFormat());
    const int sourceLevels = source != nullptr ? source->GetMipCount() : input.texture->CountMipmaps();
    const int levels = std::min(sourceLevels, atlas.CountDataMipmaps());
    int x = int(input.x), y = int(input.y);
    int clipWidth = std::min(std::max(int(input.leafWidth) - padding, 1), input.width);
    int clipHeight = std::min(std::max(int(input.leafHeight) - padding, 1), input.height);
    int width = input.width, height = input.height;
    for (int level = 0; level < levels; ++level)
    {
        ImageReference target;
        if (!atlas.GetWriteImageReference(&target, 0, level))
            return;
        ImageReference clipped = target.ClipImage(x, y, clipWidth, clipHeight);
        ImageReference from;
        if (direct)
            from = source->GetImageReference(0, level);
        else
        {
            decoded.SetImage(std::max(width, 1), std::max(height, 1), kTexFormatRGBA32, false);
            if (!input.texture->ExtractImageImpl(&decoded, ImageReference::kBlitBilinearScale, true, 0))
                return;
            from = decoded;
        }
        const bool sameSize = from.GetWidth() == clipped.GetWidth() && from.GetHeight() == clipped.GetHeight();
        clipped.BlitImage(from, sameSize ? ImageReference::kBlitCopy : ImageReference::kBlitBilinearScale);
        x /= 2;
        y /= 2;
        clipWidth = std::max(clipWidth / 2, 1);
        clipHeight = std::max(clipHeight / 2, 1);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}
} // namespace

bool PackTextureAtlas(
    Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures, Rectf* rects, int padding, bool mipmaps)
{
    maxAtlasSize = std::max(maxAtlasSize, kMinimumAtlasSize);
    std::vector<AtlasInput> inputs(size_t(std::max(count, 0)));
    int compression = kAtlasDXT1;
    bool halved = false, sixteenBit = true, anyMipmaps = false, anyWithout = false;
    for (int i = 0; i < count; ++i)
    {
        AtlasInput& input = inputs[size_t(i)];
        input.texture = textures[i];
        input.width = input.texture->GetDataWidth();
        input.height = input.texture->GetDataHeight();
        while (input.width > maxAtlasSize && input.width > 4)
        {
            input.width /= 2;
            halved = true;
        }
        while (input.height > maxAtlasSize)
        {
            input.height /= 2;
            halved = true;
        }
        const TextureFormat format = input.texture->GetTextureFormat();
        if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            compression = kAtlasUncompressed;
        else if (format == kTexFormatDXT5 && compression == kAtlasDXT1)
            compression = kAtlasDXT5;
        sixteenBit = sixteenBit && Is16BitFormat(format);
        if (input.texture->HasMipMap())
            anyMipmaps = true;
        else
            anyWithout = true;
    }
    if (halved || (anyMipmaps && anyWithout))
        compression = kAtlasUncompressed;

    std::vector<int> order(inputs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(),
        [&inputs](int a, int b)
        {
            return int64_t(inputs[size_t(a)].width) * inputs[size_t(a)].height
                > int64_t(inputs[size_t(b)].width) * inputs[size_t(b)].height;
        });

    int64_t total = 0;
    for (const AtlasInput& input : inputs)
        total += int64_t(input.width) * input.height;
    int width = std::min(NextPowerOfTwo(int(std::sqrt(double(total)))), maxAtlasSize);
    int height = std::min(NextPowerOfTwo(int(std::min<int64_t>(total / std::max(width, 1), 1 << 30))), maxAtlasSize);
    if (!PlaceAtlasInputs(inputs, order, maxAtlasSize, padding, compression, width, height))
        return false;

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const AtlasInput& input = inputs[i];
        const float w = float(width), h = float(height);
        rects[i] = Rectf(input.x / w, input.y / h, (input.x + float(input.width)) / w - input.x / w,
            (input.y + float(input.height)) / h - input.y / h);
    }

    const TextureFormat format = ChooseAtlasFormat(compression, sixteenBit);
    if (!atlas->InitTexture(width, height, format, (mipmaps || anyMipmaps) ? Texture2D::kMipmapMask : 0, 1))
    {
        ErrorString("Unable to init atlas texture");
        return false;
    }
    uint8_t* pixels = atlas->GetWritableImageData(0);
    const SharedTextureData* atlasData = atlas->GetSharedTextureData();
    if (pixels != nullptr && atlasData != nullptr)
        memset(pixels, 0, size_t(atlasData->GetImageSize()));

    Image decoded;
    for (int index : order)
    {
        if (compression != kAtlasUncompressed)
            CopyCompressedInput(*atlas, inputs[size_t(index)], width, height);
        else
            CopyUncompressedInput(*atlas, inputs[size_t(index)], padding, decoded);
    }
    return true;
}

bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures, Rectf* rects,
    int padding, bool upload, bool makeNoLongerReadable)
{
    std::vector<Texture2D*> distinct;
    std::vector<int> slot(size_t(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(distinct.begin(), distinct.end(), textures[i]);
        slot[size_t(i)] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }
    if (!distinct.empty())
    {
        std::vector<Rectf> packed(distinct.size());
        const int maxSize = std::min(GetGraphicsCaps().maxTextureSize, maxAtlasSize);
        if (!PackTextureAtlas(atlas, maxSize, int(distinct.size()), distinct.data(), packed.data(), padding, false))
            return false;
        for (int i = 0; i < count; ++i)
            rects[i] = slot[size_t(i)] < 0 ? Rectf(0, 0, 0, 0) : packed[size_t(slot[size_t(i)])];
    }
    else
    {
        for (int i = 0; i < count; ++i)
            rects[i] = Rectf(0, 0, 0, 0);
    }
    if (upload)
        UploadTextureAtlas(atlas, makeNoLongerReadable);
    return true;
}

void UploadTextureAtlas(Texture2D* atlas, bool makeNoLongerReadable)
{
    if (!IsAnyCompressedTextureFormat(atlas->GetTextureFormat()))
        atlas->RebuildMipMap();
    if (makeNoLongerReadable)
        atlas->MarkNoLongerReadable();
    atlas->AwakeFromLoad(kDefaultAwakeFromLoad);
}
