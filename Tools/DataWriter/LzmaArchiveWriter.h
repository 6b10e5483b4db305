#pragma once

#include "Runtime/Files/Archive/ArchiveStorageHeader.h"

#include <cstdint>
#include <string>
#include <vector>

// Archives of the current layout whose data is LZMA-compressed. The engine's archive creator only
// compresses with LZ4, so the data tools write these through the format's header writers.
namespace LzmaArchiveWriter
{
struct File
{
    std::string path;
    std::vector<uint8_t> data;
    ArchiveStorageHeader::NodeFlags flags;
};

// Chunks of `chunkSize` bytes each encoded alone, or (streamed) all data as one streamed block,
// which a reader converts before serving it. `crc` receives the CRC of the uncompressed data, as
// the archive creator computes it. Empty when the encoder fails.
std::vector<uint8_t> Build(
    const std::vector<File>& files, bool streamed, bool infoAtEnd, size_t chunkSize = 1024, uint32_t* crc = nullptr);
} // namespace LzmaArchiveWriter
