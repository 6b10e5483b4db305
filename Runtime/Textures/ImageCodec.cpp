#include "Runtime/Textures/ImageCodec.h"

#include "Runtime/Core/Utilities/BoundedReader.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

namespace
{
const uint8_t kPNGSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
const uint8_t kJPEGSignature[] = { 0xFF, 0xD8, 0xFF };

bool StartsWith(const uint8_t* data, size_t length, const uint8_t* signature, size_t signatureLength)
{
    return length >= signatureLength && memcmp(data, signature, signatureLength) == 0;
}

bool FitsLimits(uint32_t width, uint32_t height)
{
    return width > 0 && height > 0 && width <= static_cast<uint32_t>(kMaxDecodedImageSide)
        && height <= static_cast<uint32_t>(kMaxDecodedImageSide);
}

void AllocateRGBA(ImageBuffer& image, int width, int height)
{
    image.width = width;
    image.height = height;
    image.bytesPerPixel = 4;
    image.pixels.resize_uninitialized(static_cast<size_t>(width) * height * 4);
}

// ---- PNG ----

void ReadPNGBytes(png_structp png, png_bytep destination, png_size_t size)
{
    BoundedReader* reader = static_cast<BoundedReader*>(png_get_io_ptr(png));
    if (!reader->ReadBytes(destination, size))
        png_error(png, "truncated");
}

void SilentPNGWarning(png_structp, png_const_charp) { }

// The caller says what a failure means; libpng's own text is not printed.
void JumpOnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

ImageDecodeResult DecodePNG(const uint8_t* data, size_t length, ImageBuffer& image)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpOnPNGError, &SilentPNGWarning);
    if (png == nullptr)
        return kImageCorrupt;
    png_infop info = png_create_info_struct(png);
    BoundedReader reader(data, length);
    // libpng reports errors by jumping back here; nothing with a destructor is made below.
    volatile ImageDecodeResult result = kImageCorrupt;
    png_bytep* volatile rows = nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        delete[] rows;
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return result;
    }
    png_set_read_fn(png, &reader, &ReadPNGBytes);
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (!FitsLimits(width, height))
    {
        result = kImageTooLarge;
        png_error(png, "too large");
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    AllocateRGBA(image, static_cast<int>(width), static_cast<int>(height));
    rows = new png_bytep[height];
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = image.Row(static_cast<int>(height - 1 - y));
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return kImageDecoded;
}

// ---- JPEG ----

struct JPEGErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

void JumpOnJPEGError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

// A warning means damaged data (libjpeg would fill the rest with grey): the image is refused.
void RefuseJPEGOnWarning(j_common_ptr info, int level)
{
    if (level < 0)
        longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

ImageDecodeResult DecodeJPEG(const uint8_t* data, size_t length, ImageBuffer& image)
{
    jpeg_decompress_struct info;
    JPEGErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &JumpOnJPEGError;
    errors.base.emit_message = &RefuseJPEGOnWarning;
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return kImageCorrupt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (!FitsLimits(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return kImageTooLarge;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    AllocateRGBA(image, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = image.Row(static_cast<int>(info.output_height - 1 - info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return kImageDecoded;
}

// ---- PNG writing ----

void AppendPNGBytes(png_structp png, png_bytep source, png_size_t size)
{
    dynamic_array<uint8_t>* bytes = static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png));
    const size_t start = bytes->size();
    bytes->resize_uninitialized(start + size);
    memcpy(bytes->data() + start, source, size);
}

void FlushNothing(png_structp) { }
} // namespace

ImageDecodeResult DecodeImageRGBA(const uint8_t* data, size_t length, ImageBuffer& image)
{
    if (data == nullptr)
        return kImageUnknownFormat;
    if (StartsWith(data, length, kPNGSignature, sizeof(kPNGSignature)))
        return DecodePNG(data, length, image);
    if (StartsWith(data, length, kJPEGSignature, sizeof(kJPEGSignature)))
        return DecodeJPEG(data, length, image);
    return kImageUnknownFormat;
}

bool EncodePNGRGB(const ImageBuffer& image, dynamic_array<uint8_t>& bytes)
{
    if (image.width <= 0 || image.height <= 0 || (image.bytesPerPixel != 3 && image.bytesPerPixel != 4))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &JumpOnPNGError, &SilentPNGWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    bytes.clear();
    png_set_write_fn(png, &bytes, &AppendPNGBytes, &FlushNothing);
    png_set_IHDR(png, info, static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), 8,
        PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (image.bytesPerPixel == 4)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = image.height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(image.Row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteImageAsPNGFile(const ImageBuffer& image, const char* path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (path == nullptr || !EncodePNGRGB(image, bytes))
        return false;
    FILE* file = fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}
