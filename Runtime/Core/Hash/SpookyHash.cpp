#include "Runtime/Core/Hash/SpookyHash.h"

#include "Runtime/Core/Hash/HashWords.h"

#include <cstring>

void SpookyHash::Mix(const uint64_t* data, uint64_t* s)
{
    // clang-format off
    s[0] += data[0];   s[2] ^= s[10];  s[11] ^= s[0];  s[0] = RotateLeft64(s[0], 11);   s[11] += s[1];
    s[1] += data[1];   s[3] ^= s[11];  s[0] ^= s[1];   s[1] = RotateLeft64(s[1], 32);   s[0] += s[2];
    s[2] += data[2];   s[4] ^= s[0];   s[1] ^= s[2];   s[2] = RotateLeft64(s[2], 43);   s[1] += s[3];
    s[3] += data[3];   s[5] ^= s[1];   s[2] ^= s[3];   s[3] = RotateLeft64(s[3], 31);   s[2] += s[4];
    s[4] += data[4];   s[6] ^= s[2];   s[3] ^= s[4];   s[4] = RotateLeft64(s[4], 17);   s[3] += s[5];
    s[5] += data[5];   s[7] ^= s[3];   s[4] ^= s[5];   s[5] = RotateLeft64(s[5], 28);   s[4] += s[6];
    s[6] += data[6];   s[8] ^= s[4];   s[5] ^= s[6];   s[6] = RotateLeft64(s[6], 39);   s[5] += s[7];
    s[7] += data[7];   s[9] ^= s[5];   s[6] ^= s[7];   s[7] = RotateLeft64(s[7], 57);   s[6] += s[8];
    s[8] += data[8];   s[10] ^= s[6];  s[7] ^= s[8];   s[8] = RotateLeft64(s[8], 55);   s[7] += s[9];
    s[9] += data[9];   s[11] ^= s[7];  s[8] ^= s[9];   s[9] = RotateLeft64(s[9], 54);   s[8] += s[10];
    s[10] += data[10]; s[0] ^= s[8];   s[9] ^= s[10];  s[10] = RotateLeft64(s[10], 22); s[9] += s[11];
    s[11] += data[11]; s[1] ^= s[9];   s[10] ^= s[11]; s[11] = RotateLeft64(s[11], 46); s[10] += s[0];
    // clang-format on
}

void SpookyHash::EndPartial(uint64_t* h)
{
    // clang-format off
    h[11] += h[1];  h[2] ^= h[11];  h[1] = RotateLeft64(h[1], 44);
    h[0] += h[2];   h[3] ^= h[0];   h[2] = RotateLeft64(h[2], 15);
    h[1] += h[3];   h[4] ^= h[1];   h[3] = RotateLeft64(h[3], 34);
    h[2] += h[4];   h[5] ^= h[2];   h[4] = RotateLeft64(h[4], 21);
    h[3] += h[5];   h[6] ^= h[3];   h[5] = RotateLeft64(h[5], 38);
    h[4] += h[6];   h[7] ^= h[4];   h[6] = RotateLeft64(h[6], 33);
    h[5] += h[7];   h[8] ^= h[5];   h[7] = RotateLeft64(h[7], 10);
    h[6] += h[8];   h[9] ^= h[6];   h[8] = RotateLeft64(h[8], 13);
    h[7] += h[9];   h[10] ^= h[7];  h[9] = RotateLeft64(h[9], 38);
    h[8] += h[10];  h[11] ^= h[8];  h[10] = RotateLeft64(h[10], 53);
    h[9] += h[11];  h[0] ^= h[9];   h[11] = RotateLeft64(h[11], 42);
    h[10] += h[0];  h[1] ^= h[10];  h[0] = RotateLeft64(h[0], 54);
    // clang-format on
}

void SpookyHash::End(const uint64_t* data, uint64_t* h)
{
    for (int i = 0; i < kStateWords; ++i)
        h[i] += data[i];
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}

void SpookyHash::ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // clang-format off
    h2 = RotateLeft64(h2, 50); h2 += h3; h0 ^= h2;
    h3 = RotateLeft64(h3, 52); h3 += h0; h1 ^= h3;
    h0 = RotateLeft64(h0, 30); h0 += h1; h2 ^= h0;
    h1 = RotateLeft64(h1, 41); h1 += h2; h3 ^= h1;
    h2 = RotateLeft64(h2, 54); h2 += h3; h0 ^= h2;
    h3 = RotateLeft64(h3, 48); h3 += h0; h1 ^= h3;
    h0 = RotateLeft64(h0, 38); h0 += h1; h2 ^= h0;
    h1 = RotateLeft64(h1, 37); h1 += h2; h3 ^= h1;
    h2 = RotateLeft64(h2, 62); h2 += h3; h0 ^= h2;
    h3 = RotateLeft64(h3, 34); h3 += h0; h1 ^= h3;
    h0 = RotateLeft64(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = RotateLeft64(h1, 36); h1 += h2; h3 ^= h1;
    // clang-format on
}

void SpookyHash::ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // clang-format off
    h3 ^= h2; h2 = RotateLeft64(h2, 15); h3 += h2;
    h0 ^= h3; h3 = RotateLeft64(h3, 52); h0 += h3;
    h1 ^= h0; h0 = RotateLeft64(h0, 26); h1 += h0;
    h2 ^= h1; h1 = RotateLeft64(h1, 51); h2 += h1;
    h3 ^= h2; h2 = RotateLeft64(h2, 28); h3 += h2;
    h0 ^= h3; h3 = RotateLeft64(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = RotateLeft64(h0, 47); h1 += h0;
    h2 ^= h1; h1 = RotateLeft64(h1, 54); h2 += h1;
    h3 ^= h2; h2 = RotateLeft64(h2, 32); h3 += h2;
    h0 ^= h3; h3 = RotateLeft64(h3, 25); h0 += h3;
    h1 ^= h0; h0 = RotateLeft64(h0, 63); h1 += h0;
    // clang-format on
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConstant;
    uint64_t d = kConstant;

    if (length > 15)
    {
        const uint8_t* end = bytes + (length / 32) * 32;
        for (; bytes < end; bytes += 32)
        {
            c += LoadUInt64(bytes);
            d += LoadUInt64(bytes + 8);
            ShortMix(a, b, c, d);
            a += LoadUInt64(bytes + 16);
            b += LoadUInt64(bytes + 24);
        }
        if (remainder >= 16)
        {
            c += LoadUInt64(bytes);
            d += LoadUInt64(bytes + 8);
            ShortMix(a, b, c, d);
            bytes += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes and the length.
    d += uint64_t(length) << 56;
    switch (remainder)
    {
    case 15:
        d += uint64_t(bytes[14]) << 48;
        [[fallthrough]];
    case 14:
        d += uint64_t(bytes[13]) << 40;
        [[fallthrough]];
    case 13:
        d += uint64_t(bytes[12]) << 32;
        [[fallthrough]];
    case 12:
        d += LoadUInt32(bytes + 8);
        c += LoadUInt64(bytes);
        break;
    case 11:
        d += uint64_t(bytes[10]) << 16;
        [[fallthrough]];
    case 10:
        d += uint64_t(bytes[9]) << 8;
        [[fallthrough]];
    case 9:
        d += uint64_t(bytes[8]);
        [[fallthrough]];
    case 8:
        c += LoadUInt64(bytes);
        break;
    case 7:
        c += uint64_t(bytes[6]) << 48;
        [[fallthrough]];
    case 6:
        c += uint64_t(bytes[5]) << 40;
        [[fallthrough]];
    case 5:
        c += uint64_t(bytes[4]) << 32;
        [[fallthrough]];
    case 4:
        c += LoadUInt32(bytes);
        break;
    case 3:
        c += uint64_t(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        c += uint64_t(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        c += uint64_t(bytes[0]);
        break;
    case 0:
        c += kConstant;
        d += kConstant;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

namespace
{
// Mixes whole blocks; an unaligned message goes through an aligned copy one block at a time.
const uint8_t* MixBlocks(const uint8_t* bytes, size_t blockCount, uint64_t* state)
{
    // The state and each block are copied to locals: through the caller's pointers the compiler
    // must assume the message and the state may overlap, and it stores and reloads the twelve
    // words around every step instead of keeping them in registers.
    uint64_t local[SpookyHash::kStateWords];
    memcpy(local, state, sizeof(local));
    uint64_t block[SpookyHash::kStateWords];
    for (size_t i = 0; i < blockCount; ++i, bytes += SpookyHash::kBlockSize)
    {
        memcpy(block, bytes, SpookyHash::kBlockSize);
        SpookyHash::Mix(block, local);
    }
    memcpy(state, local, sizeof(local));
    return bytes;
}

void StartState(uint64_t seed1, uint64_t seed2, uint64_t* state)
{
    for (int i = 0; i < SpookyHash::kStateWords; i += 3)
    {
        state[i] = seed1;
        state[i + 1] = seed2;
        state[i + 2] = SpookyHash::kConstant;
    }
}
} // namespace

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kBufferSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    uint64_t state[kStateWords];
    StartState(*hash1, *hash2, state);

    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    const uint8_t* end = MixBlocks(bytes, length / kBlockSize, state);

    // The last partial block, zero-padded, with its length in the final byte.
    const size_t remainder = length - size_t(end - bytes);
    uint64_t last[kStateWords];
    memcpy(last, end, remainder);
    memset(reinterpret_cast<uint8_t*>(last) + remainder, 0, kBlockSize - remainder);
    reinterpret_cast<uint8_t*>(last)[kBlockSize - 1] = uint8_t(remainder);

    End(last, state);
    *hash1 = state[0];
    *hash2 = state[1];
}

void SpookyHash::Init(uint64_t seed1, uint64_t seed2)
{
    m_Length = 0;
    m_Remainder = 0;
    m_State[0] = seed1;
    m_State[1] = seed2;
}

void SpookyHash::Update(const void* message, size_t length)
{
    if (length == 0)
        return;
    const size_t newLength = length + m_Remainder;
    uint8_t* pending = reinterpret_cast<uint8_t*>(m_Data);

    // Too short to mix yet: keep it.
    if (newLength < kBufferSize)
    {
        memcpy(pending + m_Remainder, message, length);
        m_Length += length;
        m_Remainder = uint8_t(newLength);
        return;
    }

    uint64_t state[kStateWords];
    if (m_Length < kBufferSize)
        StartState(m_State[0], m_State[1], state);
    else
        memcpy(state, m_State, sizeof(state));
    m_Length += length;

    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    if (m_Remainder != 0)
    {
        // Fill the pending buffer to two whole blocks and mix them.
        const size_t prefix = kBufferSize - m_Remainder;
        memcpy(pending + m_Remainder, bytes, prefix);
        Mix(m_Data, state);
        Mix(m_Data + kStateWords, state);
        bytes += prefix;
        length -= prefix;
    }

    const uint8_t* end = MixBlocks(bytes, length / kBlockSize, state);
    m_Remainder = uint8_t(length - size_t(end - bytes));
    memcpy(m_Data, end, m_Remainder);
    memcpy(m_State, state, sizeof(state));
}

void SpookyHash::Final(uint64_t* hash1, uint64_t* hash2)
{
    if (m_Length < kBufferSize)
    {
        *hash1 = m_State[0];
        *hash2 = m_State[1];
        Short(m_Data, m_Length, hash1, hash2);
        return;
    }

    uint64_t state[kStateWords];
    memcpy(state, m_State, sizeof(state));
    uint64_t* data = m_Data;
    size_t remainder = m_Remainder;

    // The buffer can hold one whole block before the last partial one.
    if (remainder >= kBlockSize)
    {
        Mix(data, state);
        data += kStateWords;
        remainder -= kBlockSize;
    }

    uint8_t* tail = reinterpret_cast<uint8_t*>(data);
    memset(tail + remainder, 0, kBlockSize - remainder);
    tail[kBlockSize - 1] = uint8_t(remainder);

    End(data, state);
    *hash1 = state[0];
    *hash2 = state[1];
}
