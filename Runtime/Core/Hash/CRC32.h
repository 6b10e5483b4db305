#pragma once

#include <cstddef>
#include <cstdint>

// Standard CRC-32 (reflected polynomial 0xEDB88320, the checksum of zlib and IEEE 802.3):
// CRCDone(CRCFeed(CRCBegin(), bytes, count)).
inline uint32_t CRCBegin()
{
    return 0xFFFFFFFFu;
}

uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t count);

inline uint32_t CRCDone(uint32_t crc)
{
    return ~crc;
}
