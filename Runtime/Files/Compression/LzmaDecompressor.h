#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZMA data as archives store it: the 5 property bytes, then the raw stream (no size field).
class LzmaDecompressor : public IDecompressor
{
public:
    enum
    {
        kPropertiesSize = 5
    };

    CompressionType GetType() const override { return kCompressionLzma; }
    bool DecompressMemory(
        const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const override;
    // Creates the state when *state is null, else resets it for a new stream.
    bool DecompressStreamInit(void** state) const override;
    void DecompressStreamDeinit(void* state) const override;
    // Caps the dictionary the stream's properties ask for (up to 4 GiB) at the output it can make.
    void SetStreamOutputLimit(void* state, uint64_t limit) const override;
    // The first call needs the 5 property bytes and counts them as consumed.
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
        uint32_t* destinationSize, bool isLast) const override;
};
