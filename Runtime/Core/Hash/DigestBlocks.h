#pragma once

// What the 64-byte-block digests (MD5, SHA-1) share: buffering input into whole blocks, the
// padding that closes the last block, and wiping their state once a digest is out.

#include <cstddef>
#include <cstring>

constexpr size_t kDigestBlockSize = 64;

// Feeds length bytes to a digest whose buffer already holds used bytes of a block: completes that
// block, hands every whole block of the input over in one run, and keeps the rest in the buffer.
// processBlocks(const unsigned char* blocks, size_t count) consumes count consecutive blocks.
template<typename ProcessBlocks>
inline void FeedDigestBlocks(
    unsigned char* buffer, size_t used, const unsigned char* input, size_t length, ProcessBlocks processBlocks)
{
    if (used != 0)
    {
        const size_t fill = kDigestBlockSize - used;
        if (length < fill)
        {
            memcpy(buffer + used, input, length);
            return;
        }
        memcpy(buffer + used, input, fill);
        processBlocks(buffer, 1);
        input += fill;
        length -= fill;
    }
    const size_t wholeBlocks = length / kDigestBlockSize;
    if (wholeBlocks > 0)
    {
        processBlocks(input, wholeBlocks);
        input += wholeBlocks * kDigestBlockSize;
        length -= wholeBlocks * kDigestBlockSize;
    }
    if (length > 0)
        memcpy(buffer, input, length);
}

// The padding: 0x80, then zeros up to 8 bytes short of a block end, where the bit length goes.
// DigestPaddingLength tells how many of these bytes to feed when used bytes of a block are buffered.
inline constexpr unsigned char kDigestPadding[kDigestBlockSize] = { 0x80 };
inline size_t DigestPaddingLength(size_t used)
{
    return used < 56 ? 56 - used : 120 - used;
}

// Wipes memory in a way the optimiser may not drop.
inline void SecureZero(void* pointer, size_t size)
{
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(pointer);
    while (size-- > 0)
        *bytes++ = 0;
}
