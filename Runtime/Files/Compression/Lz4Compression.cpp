#include "Runtime/Files/Compression/Lz4Compression.h"

#include <lz4.h>

uint32_t Lz4Compressor::CalculateCompressedBufferSize(uint32_t sourceSize) const
{
    return static_cast<uint32_t>(LZ4_compressBound(static_cast<int>(sourceSize)));
}

bool Lz4Compressor::CompressMemory(const void* source, uint32_t sourceSize, void* destination,
    uint32_t* destinationSize, CompressionLevel /*level*/) const
{
    if (sourceSize > 0x7FFFFFFEu || *destinationSize > 0x7FFFFFFEu)
        return false;
    // Output that does not fit the destination gives 0, never an overrun.
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
        static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = written > 0 ? static_cast<uint32_t>(written) : 0;
    return written > 0;
}

bool Lz4Decompressor::DecompressMemory(
    const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const
{
    if (!ValidateBufferSize(*sourceSize) || !ValidateBufferSize(*destinationSize))
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
        static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = produced > 0 ? static_cast<uint32_t>(produced) : 0;
    return produced > 0;
}
