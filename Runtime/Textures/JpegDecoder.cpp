#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Textures/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
// The library's header needs FILE and size_t declared first.
#include <jpeglib.h>

struct JpegDecoderErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

namespace
{
const unsigned kJpegSourceBufferSize = 65536;

struct JpegUserSource
{
    jpeg_source_mgr base;
    ImageDecoder::UserContext* context;
    JOCTET buffer[kJpegSourceBufferSize + 2];
};

void JpegSourceInit(j_decompress_ptr) { }

// A short or empty read ends the image with an end-of-image marker instead of failing.
boolean JpegSourceFill(j_decompress_ptr decompress)
{
    JpegUserSource* source = reinterpret_cast<JpegUserSource*>(decompress->src);
    unsigned count = source->context->read(source->context->user, source->buffer, kJpegSourceBufferSize);
    if (count < kJpegSourceBufferSize)
    {
        source->buffer[count++] = 0xFF;
        source->buffer[count++] = JPEG_EOI;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = count;
    return TRUE;
}

void JpegSourceSkip(j_decompress_ptr decompress, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = decompress->src;
    while (count > static_cast<long>(source->bytes_in_buffer))
    {
        count -= static_cast<long>(source->bytes_in_buffer);
        JpegSourceFill(decompress);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegSourceTerminate(j_decompress_ptr) { }

void JpegDecoderErrorExit(j_common_ptr common)
{
    (*common->err->output_message)(common);
    longjmp(reinterpret_cast<JpegDecoderErrorManager*>(common->err)->jump, 1);
}

bool GetJpegColorSpace(TextureFormat format, J_COLOR_SPACE& space)
{
    switch (format)
    {
    case kTexFormatRGB24:
        space = JCS_EXT_RGB;
        return true;
    case kTexFormatRGBA32:
        space = JCS_EXT_RGBA;
        return true;
    case kTexFormatARGB32:
        space = JCS_EXT_ARGB;
        return true;
    case kTexFormatBGR24:
        space = JCS_EXT_BGR;
        return true;
    case kTexFormatBGRA32:
        space = JCS_EXT_BGRA;
        return true;
    default:
        return false;
    }
}
} // namespace

void jpeg_user_src(jpeg_decompress_struct* decompress, ImageDecoder::UserContext* context)
{
    JpegUserSource* source = static_cast<JpegUserSource*>((*decompress->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(decompress), JPOOL_PERMANENT, sizeof(JpegUserSource)));
    source->context = context;
    source->base.init_source = &JpegSourceInit;
    source->base.fill_input_buffer = &JpegSourceFill;
    source->base.skip_input_data = &JpegSourceSkip;
    source->base.resync_to_restart = &jpeg_resync_to_restart;
    source->base.term_source = &JpegSourceTerminate;
    decompress->src = &source->base;
    JpegSourceFill(decompress);
}

JpegDecoder::~JpegDecoder()
{
    Cleanup();
}

void JpegDecoder::Cleanup()
{
    if (m_Decompress != nullptr)
    {
        jpeg_destroy_decompress(m_Decompress);
        VELTO_FREE(kMemTempAlloc, m_Decompress);
        m_Decompress = nullptr;
    }
    if (m_Errors != nullptr)
    {
        VELTO_FREE(kMemTempAlloc, m_Errors);
        m_Errors = nullptr;
    }
}

void JpegDecoder::InitDecoder()
{
    m_Decompress = static_cast<jpeg_decompress_struct*>(VELTO_MALLOC(kMemTempAlloc, sizeof(jpeg_decompress_struct)));
    m_Errors = static_cast<JpegDecoderErrorManager*>(VELTO_MALLOC(kMemTempAlloc, sizeof(JpegDecoderErrorManager)));
    std::memset(m_Decompress, 0, sizeof(jpeg_decompress_struct));
    std::memset(m_Errors, 0, sizeof(JpegDecoderErrorManager));
    m_Decompress->err = jpeg_std_error(&m_Errors->base);
    m_Errors->base.error_exit = &JpegDecoderErrorExit;
    if (setjmp(m_Errors->jump))
    {
        SetError();
        Cleanup();
        return;
    }
    jpeg_create_decompress(m_Decompress);
    jpeg_user_src(m_Decompress, &m_Context);
    if (jpeg_read_header(m_Decompress, TRUE) != JPEG_HEADER_OK || m_Decompress->image_height == 0)
    {
        SetError();
        Cleanup();
        return;
    }
    m_Width = static_cast<int>(m_Decompress->image_width);
    m_Height = static_cast<int>(m_Decompress->image_height);
}

void JpegDecoder::DecodePixelsImpl(unsigned char* dst, unsigned rowBytes, bool flipVertically, TextureFormat format)
{
    if (m_Error || m_Decompress == nullptr)
        return;
    J_COLOR_SPACE space;
    if (!GetJpegColorSpace(format, space))
    {
        SetError();
        Cleanup();
        return;
    }
    // Set before the jump point: a local read after it would be clobbered by the library's longjmp.
    m_Decompress->out_color_space = space;
    if (setjmp(m_Errors->jump))
    {
        SetError();
        Cleanup();
        return;
    }
    jpeg_start_decompress(m_Decompress);
    // The rows the library writes must fit the caller's.
    if (static_cast<size_t>(m_Decompress->output_width) * m_Decompress->output_components > rowBytes
        || static_cast<int>(m_Decompress->output_height) != m_Height)
    {
        SetError();
        Cleanup();
        return;
    }
    const unsigned height = m_Decompress->output_height;
    while (m_Decompress->output_scanline < height)
    {
        const unsigned row = m_Decompress->output_scanline;
        JSAMPROW line = dst + static_cast<size_t>(flipVertically ? height - 1 - row : row) * rowBytes;
        jpeg_read_scanlines(m_Decompress, &line, 1);
    }
    jpeg_finish_decompress(m_Decompress);
    Cleanup();
}
