#include "Runtime/GfxDevice/TextureDecompression.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"

bool NeedToDecompressTextureFormat(TextureFormat format)
{
    if (!IsAnyCompressedTextureFormat(format) || format < 0 || format >= kTexFormatTotalCount)
        return false;
    return !GetGraphicsCaps().supportsTextureFormat[format];
}

void PrintWarningAboutDecompressingTexture(TextureFormat format)
{
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format == 28 || format == 29)
        family = "Crunch";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    if (family != nullptr)
        printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
    int destinationWidth, int destinationHeight, uint32_t* destination)
{
    (void)format;
    (void)width;
    (void)height;
    (void)source;
    (void)destinationWidth;
    (void)destinationHeight;
    (void)destination;
    return false;
}
