#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>
#include <string>

class Object;

// One conversion target of a streamed texture: where the scaled or padded copy goes.
struct TextureData
{
    uint8_t* data = nullptr;
    uint32_t imageSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    TextureFormat format = 0;
    int32_t mipCount = 0;
};

// A streamed texture's upload request: the texture code fills it, the upload manager reads the
// pixel data from the file into its ring, converts it when asked and uploads it.
struct FileTextureUploadInstruction
{
    // The packed word's fields.
    enum : uint32_t
    {
        kMipCountShift = 0,
        kMipCountMask = 0xFF,
        kAnisoShift = 8,
        kAnisoMask = 0x3F,
        kDimensionShift = 14,
        kDimensionMask = 0xF,
        kUsageShift = 18,
        kUsageMask = 0xF,
        kFilterShift = 22,
        kFilterMask = 0x7,
        kWrapShift = 25,
        kWrapMask = 0x3,
        kColorSpaceShift = 27,
        kColorSpaceMask = 0x3,
        kNeedsConversionBit = 1u << 29,
        kUploadSecondTextureBit = 1u << 30,
        kHasMipMapsBit = 1u << 31
    };
    // The usage mode whose conversion fills target A alone.
    enum
    {
        kUsageConvertToA = 6
    };

    void* link[2] = {};
    TextureID mainTexture = 0;
    TextureID secondTexture = 0;
    // One image with all its mip levels.
    uint32_t imageSize = 0;
    uint32_t cubeFaceSize = 0;
    int32_t imageCount = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    uint32_t uploadFlags = 0;
    float mipBias = 0;
    TextureFormat format = 0;
    uint32_t packed = 0;
    uint8_t* readData = nullptr;
    // Used instead of the ring data when set; freed after the upload.
    uint8_t* separateData = nullptr;
    TextureData targetA;
    TextureData targetB;
    Object* owner = nullptr;
    uint64_t fileOffset = 0;
    // Starts at 1 and is never handed out as 0; each completion moves it on.
    uint32_t generation = 1;
    uint32_t ringBytes = 0;
    JobFence fence;
    std::string path;
    std::string textureName;
    uint8_t jobScheduled = 0;

    uint32_t Field(uint32_t shift, uint32_t mask) const { return (packed >> shift) & mask; }
    void SetField(uint32_t shift, uint32_t mask, uint32_t value)
    {
        packed = (packed & ~(mask << shift)) | ((value & mask) << shift);
    }
    int GetMipCount() const { return static_cast<int>(Field(kMipCountShift, kMipCountMask)); }
    int GetAnisoLevel() const { return static_cast<int>(Field(kAnisoShift, kAnisoMask)); }
    TextureDimension GetDimension() const
    {
        return static_cast<TextureDimension>(Field(kDimensionShift, kDimensionMask));
    }
    TextureUsageMode GetUsageMode() const { return static_cast<TextureUsageMode>(Field(kUsageShift, kUsageMask)); }
    TextureFilterMode GetFilterMode() const { return static_cast<TextureFilterMode>(Field(kFilterShift, kFilterMask)); }
    TextureWrapMode GetWrapMode() const { return static_cast<TextureWrapMode>(Field(kWrapShift, kWrapMask)); }
    TextureColorSpace GetColorSpace() const
    {
        return static_cast<TextureColorSpace>(Field(kColorSpaceShift, kColorSpaceMask));
    }
    bool NeedsConversion() const { return (packed & kNeedsConversionBit) != 0; }
    bool UploadsSecondTexture() const { return (packed & kUploadSecondTextureBit) != 0; }
    bool HasMipMaps() const { return (packed & kHasMipMapsBit) != 0; }
};
