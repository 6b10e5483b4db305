#include "Runtime/Core/Hash/SHA1.h"

#include "Runtime/Core/Hash/DigestBlocks.h"
#include "Runtime/Core/Hash/HostDigestBlocks.h"

#include <cstring>

namespace velto
{
namespace
{
inline void StoreBigEndian32(uint32_t value, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}
} // namespace

void SHA1_Transform(uint32_t state[5], const unsigned char block[64])
{
    HostSHA1Blocks(state, block, 1);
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
        [context](const unsigned char* blocks, size_t count) { HostSHA1Blocks(context->state, blocks, count); });
}

void SHA1_Final(SHA1_CTX* context, unsigned char digest[20])
{
    unsigned char bitCount[8];
    StoreBigEndian32(context->count[1], bitCount);
    StoreBigEndian32(context->count[0], bitCount + 4);

    SHA1_Update(context, kDigestPadding, unsigned(DigestPaddingLength((context->count[0] >> 3) & 63)));
    SHA1_Update(context, bitCount, 8);

    for (int i = 0; i < 5; ++i)
        StoreBigEndian32(context->state[i], digest + i * 4);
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
