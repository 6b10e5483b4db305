#include "Runtime/Textures/ImageEncoding.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace
{
struct PngEncoderOutput
{
    void* user;
    ImageEncodeAppendFunction append;
};

void WritePngEncoderBytes(png_structp png, png_bytep data, png_size_t size)
{
    PngEncoderOutput* output = static_cast<PngEncoderOutput*>(png_get_io_ptr(png));
    output->append(output->user, data, size);
}

void FlushPngEncoder(png_structp) { }

void JumpOnPngEncoderError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnorePngEncoderWarning(png_structp, png_const_charp) { }

struct JpegMemoryDestination
{
    jpeg_destination_mgr base;
    uint8_t* buffer;
    size_t size;
    int* byteCount;
    size_t lastBytes;
    int flushCount;
    void* user;
    JpegFlushFunction flush;
};

void JpegDestinationStart(j_compress_ptr compress)
{
    JpegMemoryDestination* destination = reinterpret_cast<JpegMemoryDestination*>(compress->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = destination->size;
    destination->lastBytes = 0;
    destination->flushCount = 0;
}

boolean JpegDestinationEmpty(j_compress_ptr compress)
{
    JpegMemoryDestination* destination = reinterpret_cast<JpegMemoryDestination*>(compress->dest);
    if (destination->flush != nullptr)
        destination->flush(destination->user, destination->buffer, destination->size);
    else
        ++destination->flushCount;
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = destination->size;
    return TRUE;
}

void JpegDestinationTerminate(j_compress_ptr compress)
{
    JpegMemoryDestination* destination = reinterpret_cast<JpegMemoryDestination*>(compress->dest);
    destination->lastBytes = destination->size - destination->base.free_in_buffer;
    if (destination->byteCount != nullptr)
        *destination->byteCount += static_cast<int>(destination->lastBytes);
}

struct JpegEncoderErrors
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

void JpegEncoderErrorExit(j_common_ptr common)
{
    longjmp(reinterpret_cast<JpegEncoderErrors*>(common->err)->jump, 1);
}

const size_t kJpegEncoderBufferSize = 65535;
} // namespace

void AppendToImageByteArray(void* user, const void* bytes, size_t count)
{
    dynamic_array<uint8_t>& array = *static_cast<dynamic_array<uint8_t>*>(user);
    const size_t size = array.size();
    if (size + count > array.capacity())
        array.reserve(std::max<size_t>(size + count, static_cast<size_t>(array.capacity()) + array.capacity() / 2));
    array.resize_uninitialized(size + count);
    if (count > 0)
        std::memcpy(array.data() + size, bytes, count);
}

bool ConvertBufferToPNGBuffer(const void* data, int width, int height, int rowBytes, TextureFormat format, void* user,
    ImageEncodeAppendFunction append)
{
    if (data == nullptr || width < 1 || height < 1)
        return false;
    png_structp png
        = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpOnPngEncoderError, &IgnorePngEncoderWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    PngEncoderOutput output = { user, append };
    png_set_write_fn(png, &output, &WritePngEncoderBytes, &FlushPngEncoder);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
        format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* rows = static_cast<const uint8_t*>(data);
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(rows + static_cast<ptrdiff_t>(y) * rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void jpeg_memory_dest(
    jpeg_compress_struct* compress, uint8_t* buffer, size_t size, int* byteCount, void* user, JpegFlushFunction flush)
{
    JpegMemoryDestination* destination = static_cast<JpegMemoryDestination*>((*compress->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(compress), JPOOL_PERMANENT, sizeof(JpegMemoryDestination)));
    destination->base.init_destination = &JpegDestinationStart;
    destination->base.empty_output_buffer = &JpegDestinationEmpty;
    destination->base.term_destination = &JpegDestinationTerminate;
    destination->buffer = buffer;
    destination->size = size;
    destination->byteCount = byteCount;
    destination->lastBytes = 0;
    destination->flushCount = 0;
    destination->user = user;
    destination->flush = flush;
    compress->dest = &destination->base;
}

void jpeg_memory_dest(jpeg_compress_struct* compress, uint8_t* buffer, size_t size, int* byteCount)
{
    jpeg_memory_dest(compress, buffer, size, byteCount, nullptr, nullptr);
}

bool ConvertBufferToJPGBuffer(
    const void* data, int width, int height, int rowBytes, int quality, void* user, ImageEncodeAppendFunction append)
{
    if (data == nullptr || width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    jpeg_compress_struct compress;
    JpegEncoderErrors errors;
    std::memset(&compress, 0, sizeof(compress));
    compress.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &JpegEncoderErrorExit;
    uint8_t* buffer = static_cast<uint8_t*>(VELTO_MALLOC(kMemMallocFree, kJpegEncoderBufferSize));
    if (setjmp(errors.jump))
    {
        jpeg_destroy_compress(&compress);
        VELTO_FREE(kMemMallocFree, buffer);
        return false;
    }
    jpeg_create_compress(&compress);
    int byteCount = 0;
    jpeg_memory_dest(&compress, buffer, kJpegEncoderBufferSize, &byteCount, user, append);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, quality, FALSE);
    jpeg_start_compress(&compress, TRUE);
    const uint8_t* rows = static_cast<const uint8_t*>(data);
    for (int y = height - 1; y >= 0; --y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rows + static_cast<ptrdiff_t>(y) * rowBytes);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    append(user, buffer, static_cast<size_t>(byteCount));
    jpeg_destroy_compress(&compress);
    VELTO_FREE(kMemMallocFree, buffer);
    return true;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out)
{
    const TextureFormat working = HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    out.reserve(4096);
    if (image.GetFormat() == working)
        ConvertBufferToPNGBuffer(image.GetImageData(), image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
            working, &out, &AppendToImageByteArray);
    else
    {
        Image converted(image.GetWidth(), image.GetHeight(), working);
        converted.BlitImage(image, ImageReference::kBlitCopy);
        ConvertBufferToPNGBuffer(converted.GetImageData(), converted.GetWidth(), converted.GetHeight(),
            converted.GetRowBytes(), working, &out, &AppendToImageByteArray);
    }
    return !out.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}

bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& out, int quality)
{
    if (image.GetFormat() == kTexFormatRGB24)
        ConvertBufferToJPGBuffer(image.GetImageData(), image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
            quality, &out, &AppendToImageByteArray);
    else
    {
        Image converted(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
        converted.BlitImage(image, ImageReference::kBlitCopy);
        ConvertBufferToJPGBuffer(converted.GetImageData(), converted.GetWidth(), converted.GetHeight(),
            converted.GetRowBytes(), quality, &out, &AppendToImageByteArray);
    }
    return !out.empty();
}
