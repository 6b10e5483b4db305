#include "Runtime/Core/Hash/CRC32.h"

#include "Runtime/Core/Utilities/ByteOrder.h"

namespace
{
// Eight tables let the loop fold eight bytes per step; the first table alone is the classic
// byte-at-a-time table, and every step gives the same running value as feeding byte by byte.
struct CRCTables
{
    uint32_t table[8][256];

    constexpr CRCTables()
        : table()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            table[0][i] = value;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int t = 1; t < 8; ++t)
                table[t][i] = table[0][table[t - 1][i] & 0xFF] ^ (table[t - 1][i] >> 8);
    }
};

constexpr CRCTables kCRCTables;

inline uint32_t FeedByte(uint32_t crc, uint8_t byte)
{
    return kCRCTables.table[0][(crc ^ byte) & 0xFF] ^ (crc >> 8);
}
} // namespace

uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t count)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    const uint32_t(&t)[8][256] = kCRCTables.table;

    while (count >= 8)
    {
        // The tables are built for little-endian words.
        uint32_t low = LoadLittleEndian<uint32_t>(data);
        const uint32_t high = LoadLittleEndian<uint32_t>(data + 4);
        low ^= crc;
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24]
            ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
        data += 8;
        count -= 8;
    }
    while (count-- > 0)
        crc = FeedByte(crc, *data++);
    return crc;
}
