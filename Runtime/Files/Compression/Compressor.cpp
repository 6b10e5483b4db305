#include "Runtime/Files/Compression/Compressor.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Compression/Lz4Compression.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"

ICompressor* CreateCompressor(CompressionType type, MemLabelIdentifier label)
{
    if (type == kCompressionLz4)
        return VELTO_NEW_ALIGNED(Lz4Compressor, label, 16)();
    return nullptr;
}

IDecompressor* CreateDecompressor(CompressionType type, MemLabelIdentifier label)
{
    switch (type)
    {
    case kCompressionLzma:
        return VELTO_NEW_ALIGNED(LzmaDecompressor, label, 16)();
    case kCompressionLz4:
    case kCompressionLz4HC:
        return VELTO_NEW_ALIGNED(Lz4Decompressor, label, 16)();
    default:
        return nullptr;
    }
}

void DestroyCompressor(ICompressor* compressor, MemLabelIdentifier label)
{
    velto_delete(compressor, label);
}

void DestroyDecompressor(IDecompressor* decompressor, MemLabelIdentifier label)
{
    velto_delete(decompressor, label);
}
