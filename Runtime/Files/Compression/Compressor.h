#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Files/Compression/CompressionType.h"

#include <cstdint>

// Codec objects hold no per-stream data, so one object may serve many threads at once; each
// stream keeps its own opaque state. Sizes passed by pointer are "in: available, out: used".
class ICompressor
{
public:
    virtual ~ICompressor() { }
    virtual CompressionType GetType() const = 0;
    // The largest output CompressMemory can produce for sourceSize bytes.
    virtual uint32_t CalculateCompressedBufferSize(uint32_t sourceSize) const = 0;
    virtual bool CompressMemory(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
        CompressionLevel level) const = 0;
    virtual bool CompressStreamInit(void** state, CompressionLevel level) const = 0;
    virtual void CompressStreamDeinit(void* state) const = 0;
    virtual bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
        uint32_t* destinationSize, bool finish) const = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() { }
    virtual CompressionType GetType() const = 0;
    virtual bool DecompressMemory(
        const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const = 0;
    virtual bool DecompressStreamInit(void** state) const = 0;
    virtual void DecompressStreamDeinit(void* state) const = 0;
    // The most a stream will produce, told before its first piece; a decoder may size its window
    // from it instead of trusting what the stream itself asks for.
    virtual void SetStreamOutputLimit(void* state, uint64_t limit) const { }
    virtual bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
        uint32_t* destinationSize, bool isLast) const = 0;
};

// Only LZ4 compresses; every other type gives null.
ICompressor* CreateCompressor(CompressionType type, MemLabelIdentifier label);
// LZMA, LZ4 and LZ4HC decode; every other type (none included) gives null.
IDecompressor* CreateDecompressor(CompressionType type, MemLabelIdentifier label);
// Destroys a codec object with the label it was created with.
void DestroyCompressor(ICompressor* compressor, MemLabelIdentifier label);
void DestroyDecompressor(IDecompressor* decompressor, MemLabelIdentifier label);
