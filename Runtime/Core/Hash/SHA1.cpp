#include "Runtime/Core/Hash/SHA1.h"

#include "Runtime/Core/Hash/DigestBlocks.h"
#include "Runtime/Core/Hash/HashWords.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>

namespace velto
{
void SHA1_Transform(uint32_t state[5], const unsigned char block[64])
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = LoadBigEndian<uint32_t>(block + i * 4);
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft32(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = d ^ (b & (c ^ d));
            k = 0x5A827999;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        }
        else if (i < 60)
        {
            f = (b & c) | (d & (b | c));
            k = 0x8F1BBCDC;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t next = RotateLeft32(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft32(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    SecureZero(w, sizeof(w));
}

void SHA1_Init(SHA1_CTX* context)
{
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
    context->state[4] = 0xC3D2E1F0;
    context->count[0] = 0;
    context->count[1] = 0;
}

void SHA1_Update(SHA1_CTX* context, const unsigned char* data, unsigned int length)
{
    if (length == 0)
        return;
    const size_t used = (context->count[0] >> 3) & 63;
    const uint32_t bits = length << 3;
    context->count[0] += bits;
    if (context->count[0] < bits)
        context->count[1]++;
    context->count[1] += length >> 29;

    FeedDigestBlocks(context->buffer, used, data, length,
        [context](const unsigned char* block) { SHA1_Transform(context->state, block); });
}

void SHA1_Final(SHA1_CTX* context, unsigned char digest[20])
{
    unsigned char bitCount[8];
    StoreBigEndian(bitCount, context->count[1]);
    StoreBigEndian(bitCount + 4, context->count[0]);

    SHA1_Update(context, kDigestPadding, unsigned(DigestPaddingLength((context->count[0] >> 3) & 63)));
    SHA1_Update(context, bitCount, 8);

    for (int i = 0; i < 5; ++i)
        StoreBigEndian(digest + i * 4, context->state[i]);
    SecureZero(context, sizeof(*context));
}

void sha1_32a(const void* input, int length, uint32_t seed, void* out)
{
    SHA1_CTX context;
    unsigned char digest[20];
    SHA1_Init(&context);
    SHA1_Update(&context, static_cast<const unsigned char*>(input), length > 0 ? unsigned(length) : 0u);
    SHA1_Final(&context, digest);
    memcpy(out, digest, 4);
}
} // namespace velto
