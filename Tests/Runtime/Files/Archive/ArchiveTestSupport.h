#pragma once

// Fixtures shared by the archive tests and benchmarks: sample bytes, and builders of the legacy
// archive forms the writer no longer produces.
#include "Tools/DataWriter/LzmaEncoder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace ArchiveTest
{
inline std::vector<uint8_t> SampleBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Mostly text-like and compressible, with some noise.
        bytes[i] = (i % 16 < 12) ? static_cast<uint8_t>('a' + (i / 16) % 26) : static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutU64(std::vector<uint8_t>& out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value >> 32));
    PutU32(out, static_cast<uint32_t>(value));
}

inline void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

typedef std::vector<std::pair<std::string, std::vector<uint8_t>>> NamedFiles;

// The data stream of a legacy streamed archive: its directory, then the files.
inline std::vector<uint8_t> LegacyDataStream(const NamedFiles& files)
{
    uint32_t directorySize = 4;
    for (const auto& file : files)
        directorySize += static_cast<uint32_t>(file.first.size()) + 1 + 8;
    std::vector<uint8_t> data;
    PutU32(data, static_cast<uint32_t>(files.size()));
    uint32_t offset = directorySize;
    for (const auto& file : files)
    {
        PutString(data, file.first);
        PutU32(data, offset);
        PutU32(data, static_cast<uint32_t>(file.second.size()));
        offset += static_cast<uint32_t>(file.second.size());
    }
    for (const auto& file : files)
        data.insert(data.end(), file.second.begin(), file.second.end());
    return data;
}

// A legacy streamed archive, "VeltoWeb" (LZMA, older wrapping with the 8-byte size field) or
// "VeltoRaw" (stored), version 3, around a data stream (directory first).
inline std::vector<uint8_t> BuildLegacyStreamedArchiveFromData(const std::vector<uint8_t>& data, bool lzma)
{
    std::vector<uint8_t> payload;
    if (lzma)
    {
        const std::vector<uint8_t> packed = LzmaEncode(data.data(), data.size());
        payload.assign(packed.begin(), packed.begin() + 5);
        PutU64(payload, data.size()); // little-endian in the old wrapping; readers skip it anyway
        payload.insert(payload.end(), packed.begin() + 5, packed.end());
    }
    else
    {
        payload = data;
    }
    std::vector<uint8_t> header;
    PutString(header, lzma ? "VeltoWeb" : "VeltoRaw");
    PutU32(header, 3);
    PutString(header, "3.x.x");
    PutString(header, "3.5.7f6");
    PutU32(header, 0); // ignored
    const size_t dataOffsetAt = header.size();
    PutU32(header, 0); // data offset, patched below
    PutU32(header, 1); // first count
    PutU32(header, 1); // entry count
    PutU32(header, static_cast<uint32_t>(payload.size()));
    PutU32(header, static_cast<uint32_t>(data.size()));
    const size_t archiveSizeAt = header.size();
    PutU32(header, 0); // archive size, patched below
    PutU32(header, 0); // ignored
    const uint32_t dataOffset = static_cast<uint32_t>(header.size());
    for (int i = 0; i < 4; ++i)
        header[dataOffsetAt + i] = static_cast<uint8_t>(dataOffset >> (24 - 8 * i));
    const uint32_t archiveSize = static_cast<uint32_t>(header.size() + payload.size());
    for (int i = 0; i < 4; ++i)
        header[archiveSizeAt + i] = static_cast<uint8_t>(archiveSize >> (24 - 8 * i));
    header.insert(header.end(), payload.begin(), payload.end());
    return header;
}

inline std::vector<uint8_t> BuildLegacyStreamedArchive(const NamedFiles& files, bool lzma)
{
    return BuildLegacyStreamedArchiveFromData(LegacyDataStream(files), lzma);
}
} // namespace ArchiveTest
