#pragma once

// How archive blocks and the archive info blob are stored. LZ4HC data decodes exactly like LZ4.
enum CompressionType
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3,
    kCompressionTypeCount = 5 // readers keep one decompressor slot per type 0-4
};

// Handed to compressors; the archive writer uses 1 (fast) and 5 (normal). LZ4 ignores it.
typedef int CompressionLevel;
