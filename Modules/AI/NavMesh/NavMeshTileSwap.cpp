#include "Modules/AI/NavMesh/NavMeshTileSwap.h"

#include "Modules/AI/NavMesh/NavMeshTileFormat.h"

#include <cstdint>
#include <cstring>

namespace
{
template<typename T>
T ReverseNavMeshWord(T value);
template<>
uint16_t ReverseNavMeshWord(uint16_t value)
{
    return __builtin_bswap16(value);
}
template<>
uint32_t ReverseNavMeshWord(uint32_t value)
{
    return __builtin_bswap32(value);
}

// Reverses count consecutive words of type T starting at data; returns the byte after them.
template<typename T>
unsigned char* ReverseNavMeshWords(unsigned char* data, size_t count)
{
    for (size_t k = 0; k < count; ++k, data += sizeof(T))
    {
        T word;
        memcpy(&word, data, sizeof(T));
        word = ReverseNavMeshWord(word);
        memcpy(data, &word, sizeof(T));
    }
    return data;
}

int ReadNavMeshHeaderWord(const unsigned char* data, size_t index)
{
    int value;
    memcpy(&value, data + 4 * index, 4);
    return value;
}
} // namespace

bool dtNavMeshHeaderSwapEndian(unsigned char* data, size_t size)
{
    if (data == nullptr || size < sizeof(dtTileHeader))
        return false;
    const int magic = ReadNavMeshHeaderWord(data, 0);
    const int version = ReadNavMeshHeaderWord(data, 1);
    const bool inMachineOrder = magic == kNavMeshMagic && version == kNavMeshVersion;
    const bool reversed = int(__builtin_bswap32(uint32_t(magic))) == kNavMeshMagic
        && int(__builtin_bswap32(uint32_t(version))) == kNavMeshVersion;
    if (!inMachineOrder && !reversed)
        return false;
    // Eleven integers and seven floats: every field is one 32-bit word.
    ReverseNavMeshWords<uint32_t>(data, sizeof(dtTileHeader) / 4);
    return true;
}

bool dtNavMeshDataSwapEndian(unsigned char* data, size_t size)
{
    if (data == nullptr || size < sizeof(dtTileHeader))
        return false;
    dtTileHeader header;
    memcpy(&header, data, sizeof(header));
    if (header.magic != kNavMeshMagic || header.version != kNavMeshVersion)
        return false;
    if (dtComputeTileDataSize(header) != int64_t(size))
        return false;

    unsigned char* cursor = data + sizeof(dtTileHeader);
    cursor = ReverseNavMeshWords<uint32_t>(cursor, 3 * size_t(header.vertCount));
    for (int p = 0; p < header.polyCount; ++p)
    {
        cursor = ReverseNavMeshWords<uint16_t>(cursor, 2 * kNavMeshVertsPerPoly);
        cursor = ReverseNavMeshWords<uint32_t>(cursor, 1);
        cursor += 4; // vertex count, area and padding are single bytes
    }
    for (int d = 0; d < header.detailMeshCount; ++d)
    {
        cursor = ReverseNavMeshWords<uint32_t>(cursor, 2);
        cursor = ReverseNavMeshWords<uint16_t>(cursor, 2);
    }
    cursor = ReverseNavMeshWords<uint32_t>(cursor, 3 * size_t(header.detailVertCount));
    cursor = ReverseNavMeshWords<uint16_t>(cursor, 4 * size_t(header.detailTriCount));
    for (int n = 0; n < header.bvNodeCount; ++n)
    {
        cursor = ReverseNavMeshWords<uint16_t>(cursor, 6);
        cursor = ReverseNavMeshWords<uint32_t>(cursor, 1);
    }
    return true;
}
