#include "Runtime/GfxDevice/SharedTextureData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/FileTextureUploadInstruction.h"
#include "Runtime/GfxDevice/ImageOperations.h"

#include <algorithm>
#include <cstring>

namespace
{
int LevelSide(int side, int level)
{
    return std::max(side >> level, 1);
}

int Log2OfNextPowerOfTwo(int value)
{
    int log = 0;
    while ((1 << log) < value && log < 30)
        ++log;
    return log;
}

// The description both kinds of record give of their pixels.
struct RecordView
{
    const uint8_t* data;
    int width;
    int height;
    TextureFormat format;
    int imageSize;
    int mipCount;
};

RecordView ViewOf(const SharedTextureData& r)
{
    return { r.GetData(), r.GetWidth(), r.GetHeight(), r.GetFormat(), r.GetImageSize(), r.GetMipCount() };
}

RecordView ViewOf(const TextureData& r)
{
    return { r.data, r.width, r.height, r.format, static_cast<int>(r.imageSize), r.mipCount };
}

// The best level for the destination size, or level 0, within the stored chain.
int PickLevel(const RecordView& r, bool pick, int destinationWidth, int destinationHeight)
{
    const int level = pick ? SourceMipLevelForBlit(r.width, r.height, destinationWidth, destinationHeight) : 0;
    return std::max(std::min(level, r.mipCount - 1), 0);
}

const uint8_t* LevelData(const RecordView& r, int imageIndex, int level)
{
    return r.data + static_cast<size_t>(imageIndex) * r.imageSize
        + CalculateMipMapOffset(r.width, r.height, r.format, level);
}
} // namespace

SharedTextureData::SharedTextureData(MemLabelIdentifier label)
    : ThreadSharedObject(label)
    , m_Data(label)
{
}

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format,
    int imageSize, int imageCount, int mipCount, bool fill, bool allocate)
    : ThreadSharedObject(label)
    , m_Data(label)
    , m_Width(width)
    , m_Height(height)
    , m_Format(format)
    , m_ImageSize(imageSize)
    , m_ImageCount(imageCount)
    , m_MipCount(mipCount)
{
    if (!allocate)
        return;
    m_Data.resize_uninitialized(
        static_cast<size_t>(imageCount) * static_cast<size_t>(imageSize) + GetBytesForOnePixel(format));
    if (fill && !m_Data.empty())
        memset(m_Data.data(), 0xCD, m_Data.size());
}

SharedTextureData::SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format,
    int imageSize, int imageCount, int mipCount, bool, void* memory)
    : SharedTextureData(label, width, height, format, imageSize, imageCount, mipCount, false, false)
{
    uint8_t* first = static_cast<uint8_t*>(memory);
    m_Data.assign_external(first, first + static_cast<size_t>(imageCount) * static_cast<size_t>(imageSize));
}

SharedTextureData* SharedTextureData::Clone() const
{
    SharedTextureData* copy = VELTO_NEW(SharedTextureData, GetMemoryLabel())(
        GetMemoryLabel(), m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_MipCount, false, !m_Data.empty());
    if (!m_Data.empty())
        memcpy(copy->m_Data.data(), m_Data.data(), std::min(copy->m_Data.size(), m_Data.size()));
    return copy;
}

bool SharedTextureData::GetImageReference(ImageReference* out, int imageIndex, int mipLevel) const
{
    if (m_Data.empty() || IsAnyCompressedTextureFormat(m_Format))
        return false;
    // A description read from a damaged file may promise more images (a cube map of fewer than six
    // faces) or larger ones than the buffer holds: a level is handed out only when it lies wholly
    // inside. (Levels past the chain stay 1 x 1 views while they do.)
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0)
        return false;
    const int width = LevelSide(m_Width, mipLevel);
    const int height = LevelSide(m_Height, mipLevel);
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, m_Format);
    const int64_t offset
        = static_cast<int64_t>(imageIndex) * m_ImageSize + CalculateMipMapOffset(m_Width, m_Height, m_Format, mipLevel);
    const int64_t levelBytes = static_cast<int64_t>(rowBytes) * height;
    if (offset < 0 || rowBytes < 0 || offset + levelBytes > static_cast<int64_t>(m_Data.size()))
        return false;
    uint8_t* address = const_cast<uint8_t*>(m_Data.data()) + offset;
    *out = ImageReference(width, height, rowBytes, m_Format, address);
    return true;
}

bool SharedTextureData::HoldsWholeMipChains() const
{
    if (m_ImageCount < 1 || m_Width < 1 || m_Height < 1)
        return false;
    const int64_t chain = CalculateImageMipMapSize(m_Width, m_Height, m_Format);
    return chain <= m_ImageSize
        && static_cast<uint64_t>(m_ImageCount) * static_cast<uint64_t>(m_ImageSize) <= m_Data.size();
}

ImageReference SharedTextureData::GetImageReference(int imageIndex, int mipLevel) const
{
    ImageReference view;
    GetImageReference(&view, imageIndex, mipLevel);
    return view;
}

int SourceMipLevelForBlit(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight)
{
    const int level = std::max(Log2OfNextPowerOfTwo(sourceWidth) - Log2OfNextPowerOfTwo(destinationWidth),
        Log2OfNextPowerOfTwo(sourceHeight) - Log2OfNextPowerOfTwo(destinationHeight));
    return std::max(level, 0);
}

template<class Record>
bool TextureOp<Record>::ExtractImage(
    const Record* source, ImageReference* destination, int mode, bool pickLevel, int imageIndex)
{
    const RecordView r = ViewOf(*source);
    const int level = PickLevel(r, pickLevel, destination->GetWidth(), destination->GetHeight());
    const int width = LevelSide(r.width, level), height = LevelSide(r.height, level);
    // Decoding compressed levels comes with the software decoders.
    if (IsAnyCompressedTextureFormat(r.format))
        return false;
    const ImageReference view(width, height, GetRowBytesFromWidthAndFormat(width, r.format), r.format,
        const_cast<uint8_t*>(LevelData(r, imageIndex, level)));
    destination->BlitImage(view, static_cast<ImageReference::BlitMode>(mode));
    if (mode == ImageReference::kBlitCopy)
        PadImageBorder(*destination, width, height);
    return true;
}

template<class Record>
bool TextureOp<Record>::ExtractCompressedImage(
    const Record* source, uint8_t* destination, int destinationWidth, int destinationHeight, int imageIndex)
{
    const RecordView r = ViewOf(*source);
    const int level = PickLevel(r, true, destinationWidth, destinationHeight);
    const int width = LevelSide(r.width, level), height = LevelSide(r.height, level);
    if (!IsBlockRowCompressedImage(r.format, width, height)
        || !IsBlockRowCompressedImage(r.format, destinationWidth, destinationHeight))
        return false;
    BlitCopyCompressedImage(r.format, LevelData(r, imageIndex, level), width, height, destination, destinationWidth,
        destinationHeight, true);
    return true;
}

template struct TextureOp<SharedTextureData>;
template struct TextureOp<TextureData>;
