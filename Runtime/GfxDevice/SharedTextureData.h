#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ImageReference.h"

#include <cstdint>

// The CPU pixels of a 2D texture or cube map: every image with its whole mip chain, one after the
// other, and one spare pixel behind the last so filters may read one past it. Counted and shared
// with the device while uploads are in flight; a writer makes its own copy first.
class SharedTextureData : public ThreadSharedObject
{
public:
    explicit SharedTextureData(MemLabelIdentifier label = kMemTexture);
    // With allocate the buffer gets its full size, filled with 0xCD when fill is set too.
    SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format, int imageSize,
        int imageCount, int mipCount, bool fill, bool allocate);
    // Over memory the caller owns: never freed or grown.
    SharedTextureData(MemLabelIdentifier label, int width, int height, TextureFormat format, int imageSize,
        int imageCount, int mipCount, bool unused, void* memory);
    // A private copy: same label, description and bytes.
    SharedTextureData* Clone() const;

    // False for an empty buffer or a compressed format.
    bool GetImageReference(ImageReference* out, int imageIndex, int mipLevel) const;
    ImageReference GetImageReference(int imageIndex, int mipLevel) const;

    uint8_t* GetData() { return m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetDataSize() const { return m_Data.size(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    // True when the buffer holds every image with its whole chain down to 1 x 1, the room a mip
    // rebuild writes into; a description read from a damaged file may promise images it has no
    // pixels for.
    bool HoldsWholeMipChains() const;

private:
    dynamic_array<uint8_t> m_Data;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = 0;
    int m_ImageSize = 0;
    int m_ImageCount = 0;
    int m_MipCount = 0;
};

// The smallest source level still at least as large as the destination.
int SourceMipLevelForBlit(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight);

// The pixel operations written once for both descriptions of texture pixels.
template<class Record>
struct TextureOp
{
    // One level of one image into the destination, converting and scaling; false when a
    // compressed level cannot be decoded.
    static bool ExtractImage(
        const Record* source, ImageReference* destination, int mode, bool pickLevel, int imageIndex);
    // Blocks of the best level into a destination of the same format, the rest cleared; false,
    // leaving the destination as it is, when the format's levels are not rows of blocks.
    static bool ExtractCompressedImage(
        const Record* source, uint8_t* destination, int destinationWidth, int destinationHeight, int imageIndex);
};
