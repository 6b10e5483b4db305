#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// Encoded images read from a byte source: the header is read as soon as the source is set, the
// pixels once, into rows of a destination the caller sizes from the header. Errors never log
// through the engine: the error flag goes up, width and height become 0 and the library's
// structures close; every later call then does nothing.
class ImageDecoder
{
public:
    // Copies up to size bytes into dst and answers how many it copied.
    typedef unsigned (*ReadFunction)(void* user, unsigned char* dst, unsigned size);
    struct UserContext
    {
        void* user = nullptr;
        ReadFunction read = nullptr;
    };

    // Headers that claim a larger side are refused with an error, so that no decode allocates
    // hundreds of megabytes on a header's word.
    static const int kMaxImageSide = 8192;

    virtual ~ImageDecoder() = default;

    // Reads from memory; null data is an error.
    void SetData(const void* data, unsigned size);
    virtual void SetReadFunc(void* user, ReadFunction function);

    // Rows of rowBytes; with flipVertically the file's first row lands in the last memory row.
    void DecodePixels(unsigned char* dst, unsigned rowBytes, bool flipVertically, TextureFormat format)
    {
        DecodePixelsImpl(dst, rowBytes, flipVertically, format);
    }

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    static unsigned MemoryReadFunc(void* source, unsigned char* dst, unsigned size);

protected:
    struct MemorySource
    {
        const unsigned char* data = nullptr;
        unsigned remaining = 0;
    };

    virtual void InitDecoder() = 0;
    virtual void DecodePixelsImpl(unsigned char* dst, unsigned rowBytes, bool flipVertically, TextureFormat format) = 0;
    void SetError();
    unsigned Read(unsigned char* dst, unsigned size) { return m_Context.read(m_Context.user, dst, size); }

    bool m_Error = false;
    int m_Width = 0;
    int m_Height = 0;
    UserContext m_Context;
    MemorySource m_Memory;
};

// PNG through libpng: ARGB32, BGRA32 and RGBA32 targets.
class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    // With the flag off (the default) CRC errors in chunks are ignored and their data used.
    void SetComputeCrc(bool compute) { m_ComputeCrc = compute; }
    // The CRC-32 of the bytes read so far.
    uint32_t GetCrc() const { return m_Crc; }
    void Cleanup();

protected:
    void InitDecoder() override;
    void DecodePixelsImpl(unsigned char* dst, unsigned rowBytes, bool flipVertically, TextureFormat format) override;

private:
    static void ReadPngData(void* png, unsigned char* dst, size_t size);

    void* m_Png = nullptr;
    void* m_Info = nullptr;
    // The row pointers of a decode, kept here so that an error jumping out of libpng frees them.
    unsigned char** m_Rows = nullptr;
    bool m_ComputeCrc = false;
    uint32_t m_Crc = 0;
    uint32_t m_RunningCrc = 0;
};

struct jpeg_decompress_struct;
struct JpegDecoderErrorManager;

// JPEG through libjpeg-turbo: RGB24, RGBA32, ARGB32, BGR24 and BGRA32 targets. Data that stops
// early ends at an end-of-image marker, so what arrived decodes.
class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void Cleanup();

protected:
    void InitDecoder() override;
    void DecodePixelsImpl(unsigned char* dst, unsigned rowBytes, bool flipVertically, TextureFormat format) override;

private:
    jpeg_decompress_struct* m_Decompress = nullptr;
    JpegDecoderErrorManager* m_Errors = nullptr;
};

// Points the decompressor at the read context, through a 65,536-byte buffer filled at once.
void jpeg_user_src(jpeg_decompress_struct* decompress, ImageDecoder::UserContext* context);
