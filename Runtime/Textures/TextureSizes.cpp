#include "Runtime/Textures/TextureSizes.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
enum
{
    kNPOTNone = 0,
    kNPOTRestricted = 1,
    kNPOTFull = 2
};
} // namespace

int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

bool IsNPOTTextureAllowed(bool mipmaps)
{
    const int npot = GetGraphicsCaps().npot;
    return mipmaps ? npot == kNPOTFull : npot >= kNPOTRestricted;
}

int GetNextAllowedTextureSize(int size, bool mipmaps, TextureFormat format)
{
    const int multiple = GetTextureSizeAllowedMultiple(format);
    const int rounded = (size + multiple - 1) / multiple * multiple;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsAnyCompressedTextureFormat(format) && caps.npot != kNPOTFull && caps.hasCompressedTexturesPowerOfTwo)
        return NextPowerOfTwo(rounded);
    return IsNPOTTextureAllowed(mipmaps) ? rounded : NextPowerOfTwo(rounded);
}
