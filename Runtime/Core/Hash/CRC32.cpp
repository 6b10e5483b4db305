#include "Runtime/Core/Hash/CRC32.h"

#include <zlib.h>

// zlib folds many bytes per step and gives exactly the byte-at-a-time value of the reflected
// table; it takes and returns the complemented register, so the running value is flipped on the
// way in and out.
uint32_t CRCFeed(uint32_t crc, const void* bytes, size_t count)
{
    if (count == 0)
        return crc; // zlib answers a null buffer with its initial value instead
    return ~static_cast<uint32_t>(crc32_z(~crc & 0xFFFFFFFFul, static_cast<const Bytef*>(bytes), count));
}
