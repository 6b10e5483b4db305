#include "Runtime/GfxDevice/ImageResample.h"

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/StbImageResize.h"

namespace
{
struct WorkingLayout
{
    TextureFormat format;
    int channels;
    int alphaChannel; // -1 for none
    bool floatChannels;
};

// In order of preference.
const WorkingLayout kWorkingLayouts[] = {
    { kTexFormatAlpha8, 1, 0, false },
    { kTexFormatRGB24, 3, -1, false },
    { kTexFormatBGR24, 3, -1, false },
    { kTexFormatRGBA32, 4, 3, false },
    { kTexFormatBGRA32, 4, 3, false },
    { kTexFormatARGB32, 4, 0, false },
    { kTexFormatRGBFloat, 3, -1, true },
    { kTexFormatARGBFloat, 4, 0, true },
    { kTexFormatRGBAFloat, 4, 3, true },
};

const WorkingLayout* FindLayout(TextureFormat format)
{
    for (const WorkingLayout& layout : kWorkingLayouts)
        if (layout.format == format)
            return &layout;
    return nullptr;
}

const WorkingLayout* ChooseWorkingLayout(TextureFormat source, TextureFormat destination)
{
    for (const WorkingLayout& layout : kWorkingLayouts)
        if (layout.format == source || layout.format == destination)
            return &layout;
    if (source == kTexFormatARGB4444 || destination == kTexFormatARGB4444)
        return FindLayout(kTexFormatARGB32);
    if (source == kTexFormatRGBA4444 || destination == kTexFormatRGBA4444)
        return FindLayout(kTexFormatRGBA32);
    if (source == kTexFormatRGB565 || destination == kTexFormatRGB565)
        return FindLayout(kTexFormatRGB24);
    return nullptr;
}

void Resample(const ImageReference& source, ImageReference& destination, const WorkingLayout& layout, bool srgb)
{
    StbResize(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
        destination.GetImageData(), destination.GetWidth(), destination.GetHeight(), destination.GetRowBytes(),
        layout.floatChannels, layout.channels, layout.alphaChannel, destination.GetWidth() < source.GetWidth(),
        destination.GetHeight() < source.GetHeight(), srgb);
}
} // namespace

void ResampleImageHighQuality(const ImageReference& source, ImageReference& destination, bool srgb)
{
    const WorkingLayout* layout = ChooseWorkingLayout(source.GetFormat(), destination.GetFormat());
    if (layout == nullptr)
        return;
    const TextureFormat working = layout->format;
    const bool sourceWorks = source.GetFormat() == working;
    const bool destinationWorks = destination.GetFormat() == working;
    if (sourceWorks && destinationWorks)
    {
        Resample(source, destination, *layout, srgb);
        return;
    }
    if (sourceWorks)
    {
        Image resampled(destination.GetWidth(), destination.GetHeight(), working);
        if (!resampled.IsValidImage())
            return;
        Resample(source, resampled, *layout, srgb);
        destination.BlitImage(resampled, ImageReference::kBlitCopy);
        return;
    }
    Image converted(source.GetWidth(), source.GetHeight(), working);
    if (!converted.IsValidImage())
        return;
    converted.BlitImage(source, ImageReference::kBlitCopy);
    if (destinationWorks)
    {
        Resample(converted, destination, *layout, srgb);
        return;
    }
    Image resampled(destination.GetWidth(), destination.GetHeight(), working);
    if (!resampled.IsValidImage())
        return;
    Resample(converted, resampled, *layout, srgb);
    destination.BlitImage(resampled, ImageReference::kBlitCopy);
}
