#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// Raw LZ4 blocks without a frame header. Neither side can stream.
class Lz4Compressor : public ICompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    uint32_t CalculateCompressedBufferSize(uint32_t sourceSize) const override;
    bool CompressMemory(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
        CompressionLevel level) const override;
    bool CompressStreamInit(void** state, CompressionLevel level) const override { return false; }
    void CompressStreamDeinit(void* state) const override { }
    bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
        uint32_t* destinationSize, bool finish) const override
    {
        return false;
    }
};

// Also serves LZ4HC data, and then still reports type LZ4.
class Lz4Decompressor : public IDecompressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    // The LZ4 library counts in int.
    static bool ValidateBufferSize(uint32_t size) { return size <= 0x7FFFFFFEu; }
    bool DecompressMemory(
        const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const override;
    bool DecompressStreamInit(void** state) const override { return false; }
    void DecompressStreamDeinit(void* state) const override { }
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
        uint32_t* destinationSize, bool isLast) const override
    {
        return false;
    }
};
