#include "Runtime/Textures/BaseVideoTexture.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>
#include <climits>

IMPLEMENT_OBJECT_CLASS(BaseVideoTexture)
IMPLEMENT_OBJECT_SERIALIZE(BaseVideoTexture)

namespace
{
// Opaque black in ARGB32: bytes 255, 0, 0, 0.
const uint32_t kOpaqueBlackARGB = 255;

// The conversion terms of each 8-bit value, and a clamp over the sums' whole range.
struct YuvTables
{
    int y[256], vr[256], vg[256], ug[256], ub[256];
    uint8_t clamp[384 + 256 + 384];

    YuvTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            y[i] = (298 * i - 4768) >> 8;
            vr[i] = (409 * i - 52224) >> 8;
            vg[i] = (208 * i - 26496) >> 8;
            ug[i] = (100 * i - 12672) >> 8;
            ub[i] = (516 * i - 65920) >> 8;
        }
        for (int i = 0; i < static_cast<int>(sizeof clamp); ++i)
            clamp[i] = static_cast<uint8_t>(std::min(std::max(i - 384, 0), 255));
    }

    uint8_t Clamp(int value) const { return clamp[std::min(std::max(value, -384), 639) + 384]; }
};

// Built on first use, on the main thread, before any conversion.
const YuvTables& GetYuvTables()
{
    static const YuvTables s_Tables;
    return s_Tables;
}

dynamic_array<BaseVideoTexture*>& GetVideoTextures()
{
    static dynamic_array<BaseVideoTexture*> s_VideoTextures(kMemTexture);
    return s_VideoTextures;
}

// An ARGB32 pixel's colour bytes.
void WriteRgb(uint8_t* pixel, int y, int u, int v)
{
    ConvertYuvToRgb(y, u, v, pixel + 1);
}
} // namespace

void ConvertYuvToRgb(int y, int u, int v, uint8_t* rgb)
{
    const YuvTables& tables = GetYuvTables();
    const int luma = tables.y[y];
    rgb[0] = tables.Clamp(luma + tables.vr[v]);
    rgb[1] = tables.Clamp(luma - tables.vg[v] - tables.ug[u]);
    rgb[2] = tables.Clamp(luma + tables.ub[u]);
}

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    if ((!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && !IsNPOTTextureAllowed(false))
        WarningString("Warning! Video texture requires non-power-of-two-textures support in hardware.");
    // One row more than the frame: the buffer starts a row into the allocation.
    if (height == INT_MAX)
    {
        ErrorString("integer overflow in addition");
        return;
    }
    const int64_t pixels = static_cast<int64_t>(width) * (static_cast<int64_t>(height) + 1);
    if (width < 0 || height < 0 || pixels > UINT32_MAX || pixels * 4 > UINT32_MAX)
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    // The old allocation is found from the old width.
    ReleaseVideoMemory();
    m_Width = width;
    m_Height = height;
    if (!m_UseCPUBuffer)
    {
        CreateGfxTextureAndUploadData();
        return;
    }
    uint32_t* allocation = static_cast<uint32_t*>(VELTO_MALLOC(GetMemoryLabel(), static_cast<size_t>(pixels) * 4));
    m_ImageBuffer = allocation + width;
    std::fill(m_ImageBuffer, m_ImageBuffer + static_cast<size_t>(width) * height, kOpaqueBlackARGB);
    CreateGfxTextureAndUploadData();
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageBuffer != nullptr)
        VELTO_FREE(GetMemoryLabel(), m_ImageBuffer - m_Width);
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::CreateGfxTextureAndUploadData()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    if (m_UseCPUBuffer)
    {
        UploadGfxTextureBuffer(m_ImageBuffer);
        m_ImageReady = true;
    }
    device->SetTextureParams(GetTextureID(), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0, false,
        GetActiveTextureColorSpace(), kShadowSamplingNone);
}

void BaseVideoTexture::UploadGfxTextureBuffer(const uint32_t* pixels)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    device->DeleteTexture(GetTextureID());
    device->UploadTexture2D(GetTextureID(), kTexDim2D, reinterpret_cast<const uint8_t*>(pixels), m_Width * m_Height * 4,
        m_Width, m_Height, GetBufferTextureFormat(), 1, 2, kTexUsageNone, GetActiveTextureColorSpace());
    TextureIDMapInsert(GetTextureID(), this);
}

void BaseVideoTexture::UploadTextureData()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_ImageBuffer != nullptr && device != nullptr)
        device->UploadTextureSubData2D(GetTextureID(), reinterpret_cast<const uint8_t*>(m_ImageBuffer),
            m_Width * m_Height * 4, 0, 0, 0, m_Width, m_Height, GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_ImageReady = m_ImageBuffer != nullptr || !m_UseCPUBuffer;
}

uint8_t* BaseVideoTexture::BufferRow(int row) const
{
    const int rowBytes = m_Width * GetBytesForOnePixel(GetBufferTextureFormat());
    return reinterpret_cast<uint8_t*>(m_ImageBuffer) + static_cast<ptrdiff_t>(row) * rowBytes;
}

void BaseVideoTexture::YUYVToRGBA(const uint16_t* source, int stride)
{
    if (m_ImageBuffer == nullptr || source == nullptr)
        return;
    for (int row = 0; row < m_Height; ++row)
    {
        const uint8_t* group = reinterpret_cast<const uint8_t*>(source + static_cast<ptrdiff_t>(row) * stride);
        uint8_t* pixel = BufferRow(m_Height - 1 - row);
        for (int column = 0; column + 1 < m_Width; column += 2, group += 4, pixel += 8)
        {
            pixel[0] = pixel[4] = 255;
            WriteRgb(pixel, group[0], group[1], group[3]);
            WriteRgb(pixel + 4, group[2], group[1], group[3]);
        }
    }
}

void BaseVideoTexture::YuvToRgb(const YuvFrame* frame)
{
    if (frame == nullptr || frame->u == nullptr || m_ImageBuffer == nullptr)
        return;
    const int width = std::min(frame->width, m_Width);
    const int height = std::min(frame->height, m_Height);
    for (int row = 0; row < height; row += 2)
    {
        const ptrdiff_t chroma = static_cast<ptrdiff_t>(row) * frame->uvStride / 2 + frame->offsetX / 2
            + static_cast<ptrdiff_t>(frame->offsetY / 2) * frame->uvStride;
        const uint8_t* u = frame->u + chroma;
        const uint8_t* v = frame->v + chroma;
        for (int pair = 0; pair < 2 && row + pair < height; ++pair)
        {
            const uint8_t* luma
                = frame->y + static_cast<ptrdiff_t>(frame->offsetY + row + pair) * frame->yStride + frame->offsetX;
            uint8_t* pixel = BufferRow(m_Height - 1 - row - pair);
            for (int column = 0, block = 0; column < width; column += 2, ++block)
            {
                const int step = block * frame->uvStep;
                WriteRgb(pixel + column * 4, luma[column], u[step], v[step]);
                if (column + 1 < width)
                    WriteRgb(pixel + column * 4 + 4, luma[column + 1], u[step], v[step]);
            }
        }
    }
}

void BaseVideoTexture::UpdateVideoTextures()
{
    for (BaseVideoTexture* texture : GetVideoTextures())
    {
        texture->m_ImageReady = false;
        if (texture->IsPlaying())
            texture->UpdateVideoFrame();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    for (BaseVideoTexture* texture : GetVideoTextures())
        texture->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    for (BaseVideoTexture* texture : GetVideoTextures())
    {
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

void BaseVideoTexture::SuspendVideoTextures()
{
    for (BaseVideoTexture* texture : GetVideoTextures())
        texture->Suspend();
}

void BaseVideoTexture::ResumeVideoTextures()
{
    for (BaseVideoTexture* texture : GetVideoTextures())
        texture->Resume();
}

bool BaseVideoTexture::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    const TextureFormat format = GetBufferTextureFormat();
    const ImageReference frame(m_Width, m_Height, m_Width * GetBytesForOnePixel(format), format, m_ImageBuffer);
    image->BlitImage(frame, mode);
    return true;
}

void BaseVideoTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    dynamic_array<BaseVideoTexture*>& textures = GetVideoTextures();
    if (std::find(textures.begin(), textures.end(), this) == textures.end())
        textures.push_back(this);
    GetYuvTables();
}

void BaseVideoTexture::MainThreadCleanup()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(GetTextureID());
    dynamic_array<BaseVideoTexture*>& textures = GetVideoTextures();
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
    Super::MainThreadCleanup();
}

void RegisterClass_BaseVideoTexture()
{
    BaseVideoTexture::RegisterClass();
}
