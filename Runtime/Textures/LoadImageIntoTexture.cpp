#include "Runtime/Textures/LoadImageIntoTexture.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/DXTCompression.h"
#include "Runtime/Textures/ImageDecoder.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// R red, W white; row 0 is the texture's bottom row.
const char* const kLoadImageErrorRows[8]
    = { "WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW", "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW" };

struct LoadImageErrorPixels
{
    unsigned char bytes[8 * 8 * 3];
    LoadImageErrorPixels()
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                unsigned char* p = bytes + (y * 8 + x) * 3;
                const bool red = kLoadImageErrorRows[y][x] == 'R';
                p[0] = 255;
                p[1] = red ? 0 : 255;
                p[2] = red ? 0 : 255;
            }
    }
};

// The decoder the first byte names, with its header read; null for any other first byte.
ImageDecoder* StartImageDecoder(
    const unsigned char* data, size_t size, PngDecoder& png, JpegDecoder& jpeg, bool& isJpeg)
{
    isJpeg = false;
    if (data == nullptr || size == 0 || size > std::numeric_limits<unsigned>::max())
        return nullptr;
    ImageDecoder* decoder = nullptr;
    if (data[0] == 0xFF)
    {
        decoder = &jpeg;
        isJpeg = true;
    }
    else if (data[0] == 0x89)
        decoder = &png;
    else
        return nullptr;
    decoder->SetData(data, static_cast<unsigned>(size));
    return decoder;
}

// The bytes of the RGBA32 chain the compressed path decodes into, or 0 when it passes 32 bits.
uint32_t ScratchChainBytes(int width, int height, bool mipmaps)
{
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > std::numeric_limits<uint32_t>::max() / 4)
        return 0;
    uint64_t total = 0;
    int w = width, h = height;
    while (true)
    {
        total += static_cast<uint64_t>(w) * h * 4;
        if (total > std::numeric_limits<uint32_t>::max())
            return 0;
        if (!mipmaps || (w == 1 && h == 1))
            break;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return static_cast<uint32_t>(total);
}

// Compresses each level of the RGBA32 chain into the texture's DXT5 levels, halving level by
// level from the decoded top level.
void CompressDecodedChain(Texture2D& texture, uint8_t* scratch, int width, int height, int mipCount, bool dither)
{
    int w = width, h = height;
    uint8_t* level = scratch;
    for (int mip = 0; mip < mipCount; ++mip)
    {
        if (mip > 0)
        {
            uint8_t* next = level + static_cast<size_t>(w) * h * 4;
            const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
            ImageReference from(w, h, w * 4, kTexFormatRGBA32, level);
            ImageReference to(nw, nh, nw * 4, kTexFormatRGBA32, next);
            to.BlitImage(from, ImageReference::kBlitBilinearScale);
            level = next;
            w = nw;
            h = nh;
        }
        uint8_t* blocks = texture.GetWritableImageData(0);
        if (blocks == nullptr)
            return;
        FastCompressImage(
            w, h, level, blocks + CalculateMipMapOffset(width, height, kTexFormatDXT5, mip), true, dither);
    }
}

bool DecodeIntoTexture(Texture2D& texture, ImageDecoder& decoder, bool isJpeg, bool compress, bool dither)
{
    if (decoder.HasError())
        return false;
    const int width = decoder.GetWidth(), height = decoder.GetHeight();
    const TextureFormat format = compress ? kTexFormatDXT5 : (isJpeg ? kTexFormatRGB24 : kTexFormatARGB32);
    const bool mipmaps = texture.HasMipMap();
    if (width != texture.GetDataWidth() || height != texture.GetDataHeight() || format != texture.GetDataFormat()
        || texture.GetSharedTextureData() == nullptr)
    {
        const int flags = Texture2D::kNoFillMask | (mipmaps ? Texture2D::kMipmapMask : 0);
        if (!texture.InitTexture(width, height, format, flags, 1, -1, 0))
            return false;
    }
    if (!compress)
    {
        ImageReference level;
        if (!texture.GetWriteImageReference(&level, 0, 0))
            return false;
        decoder.DecodePixels(level.GetImageData(), static_cast<unsigned>(level.GetRowBytes()), true, format);
        return !decoder.HasError();
    }
    const uint32_t bytes = ScratchChainBytes(width, height, mipmaps);
    if (bytes == 0)
        return false;
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    scratch.resize_uninitialized(bytes);
    decoder.DecodePixels(scratch.data(), static_cast<unsigned>(width) * 4, true, kTexFormatRGBA32);
    if (decoder.HasError())
        return false;
    CompressDecodedChain(texture, scratch.data(), width, height, texture.CountDataMipmaps(), dither);
    return true;
}

// Steps up to the upload: the decoded pixels, or the error image, in the texture's block.
bool DecodeBufferIntoTexture(
    Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable);

// What the main thread does for a texture loaded on another thread, and the wait for it.
struct MainThreadLoadStep
{
    Texture2D* texture = nullptr;
    bool loaded = false;
    Semaphore done;
};

void RunMainThreadLoadStep(void* userData)
{
    MainThreadLoadStep& step = *static_cast<MainThreadLoadStep*>(userData);
    if (step.loaded)
        UpdateTextureImageDataOnMainThread(step.texture);
    else
        delete_object_internal(step.texture);
    step.done.Signal();
}

bool LoadErrorImageIntoTexture(Texture2D& texture)
{
    if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
        return false;
    ImageReference level;
    if (!texture.GetWriteImageReference(&level, 0, 0))
        return false;
    ImageReference errorImage(8, 8, 24, kTexFormatRGB24, const_cast<unsigned char*>(GetLoadImageErrorPixels()));
    level.BlitImage(errorImage);
    return true;
}
} // namespace

const unsigned char* GetLoadImageErrorPixels()
{
    static const LoadImageErrorPixels s_Pixels;
    return s_Pixels.bytes;
}

namespace
{
bool DecodeBufferIntoTexture(
    Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable)
{
    if (!GetGraphicsCaps().hasS3TCCompression)
        compression = kLoadImageUncompressed;
    texture.UnshareTextureData();
    const bool compress = compression != kLoadImageUncompressed;
    bool isJpeg = false;
    PngDecoder png;
    JpegDecoder jpeg;
    ImageDecoder* decoder = StartImageDecoder(static_cast<const unsigned char*>(data), size, png, jpeg, isJpeg);
    const bool decoded = decoder != nullptr
        && DecodeIntoTexture(texture, *decoder, isJpeg, compress, compression == kLoadImageDXTCompressDithered);
    if (!decoded && !LoadErrorImageIntoTexture(texture))
        return false;
    if (markNonReadable)
        texture.MarkNoLongerReadable();
    return true;
}
} // namespace

bool LoadMemoryBufferIntoTexture(
    Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable)
{
    if (!DecodeBufferIntoTexture(texture, data, size, compression, markNonReadable))
        return false;
    texture.Apply(true, false);
    return true;
}

bool DecodeImageBuffer(const void* data, size_t size, TextureFormat format, Image& image)
{
    bool isJpeg = false;
    PngDecoder png;
    JpegDecoder jpeg;
    ImageDecoder* decoder = StartImageDecoder(static_cast<const unsigned char*>(data), size, png, jpeg, isJpeg);
    if (decoder == nullptr || decoder->HasError() || decoder->GetWidth() <= 0 || decoder->GetHeight() <= 0)
        return false;
    image.SetImage(decoder->GetWidth(), decoder->GetHeight(), format, true);
    decoder->DecodePixels(image.GetImageData(), static_cast<unsigned>(image.GetRowBytes()), true, format);
    return !decoder->HasError();
}

Texture2D* CreateTextureFromBufferOnBackgroundThread(const void* data, size_t size, bool markNonReadable)
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectFromNonMainThread);
    texture->Reset();
    // A fresh texture has no DXT format to keep: the pixels load as decoded.
    MainThreadLoadStep step;
    step.texture = texture;
    step.loaded = DecodeBufferIntoTexture(*texture, data, size, kLoadImageUncompressed, markNonReadable);
    BackgroundJobQueue& queue = GetBackgroundJobQueue();
    // Without a running queue nothing would ever run the step: it runs here.
    if (Thread::CurrentThreadIsMainThread() || !queue.IsInitialized())
        RunMainThreadLoadStep(&step);
    else
    {
        queue.ScheduleMainThreadJob(&RunMainThreadLoadStep, &step);
        step.done.WaitForSignal();
    }
    return step.loaded ? texture : nullptr;
}

void UpdateTextureImageDataOnMainThread(Texture2D* texture)
{
    Object::AllocateAndAssignInstanceID(texture);
    const TextureFormat format = texture->GetTextureFormat();
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
        texture->UpdateImageDataDontTouchMipmap();
    else
        texture->UpdateImageData();
    texture->AwakeFromLoad(kDidLoadThreaded);
}
