#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Textures/ImageDecoder.h"

#include <csetjmp>
#include <cstdint>
#include <limits>
#include <png.h>

namespace
{
void IgnorePngWarning(png_structp, png_const_charp) { }

// Errors go back to the decoder's frame without a word: the decoder's error flag says it.
void JumpOnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
} // namespace

PngDecoder::~PngDecoder()
{
    Cleanup();
}

void PngDecoder::Cleanup()
{
    if (m_Rows != nullptr)
    {
        VELTO_FREE(kMemTempAlloc, m_Rows);
        m_Rows = nullptr;
    }
    if (m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadPngData(void* pngPointer, unsigned char* dst, size_t size)
{
    png_structp png = static_cast<png_structp>(pngPointer);
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
    const unsigned wanted = size > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                                        : static_cast<unsigned>(size);
    const unsigned got = decoder->Read(dst, wanted);
    decoder->m_RunningCrc = CRCFeed(decoder->m_RunningCrc, dst, got);
    decoder->m_Crc = CRCDone(decoder->m_RunningCrc);
    if (got < size)
        png_error(png, "Read Error");
}

void PngDecoder::InitDecoder()
{
    m_RunningCrc = CRCBegin();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpOnPngError, &IgnorePngWarning);
    if (png == nullptr)
    {
        SetError();
        return;
    }
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    m_Info = info;
    if (info == nullptr)
    {
        SetError();
        Cleanup();
        return;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        SetError();
        Cleanup();
        return;
    }
    png_set_read_fn(png, this, reinterpret_cast<png_rw_ptr>(&PngDecoder::ReadPngData));
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(std::numeric_limits<int>::max())
        || height > static_cast<png_uint_32>(std::numeric_limits<int>::max()))
        png_error(png, "Bad size");
    m_Width = static_cast<int>(width);
    m_Height = static_cast<int>(height);
}

void PngDecoder::DecodePixelsImpl(unsigned char* dst, unsigned rowBytes, bool flipVertically, TextureFormat format)
{
    if (m_Error || m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    if (setjmp(png_jmpbuf(png)))
    {
        SetError();
        Cleanup();
        return;
    }
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    switch (format)
    {
    case kTexFormatARGB32:
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
        break;
    case kTexFormatBGRA32:
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    case kTexFormatRGBA32:
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default:
        SetError();
        Cleanup();
        return;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (!m_ComputeCrc)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.0, gamma);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The transformed rows must fit the caller's rows: four bytes a pixel.
    if (png_get_rowbytes(png, info) > rowBytes)
        png_error(png, "Row too wide");
    const size_t height = static_cast<size_t>(m_Height);
    if (height > std::numeric_limits<size_t>::max() / sizeof(unsigned char*))
        png_error(png, "Too many rows");
    m_Rows = static_cast<unsigned char**>(VELTO_MALLOC(kMemTempAlloc, height * sizeof(unsigned char*)));
    for (size_t i = 0; i < height; ++i)
        m_Rows[i] = dst + (flipVertically ? height - 1 - i : i) * rowBytes;
    png_read_image(png, m_Rows);
    VELTO_FREE(kMemTempAlloc, m_Rows);
    m_Rows = nullptr;
    png_read_end(png, info);
}
