#include "Runtime/Core/Hash/MD5.h"

#include "Runtime/Core/Hash/DigestBlocks.h"
#include "Runtime/Core/Hash/HashWords.h"
#include "Runtime/Core/Hash/HostDigestBlocks.h"

#include <cstring>

namespace velto
{
namespace
{
inline void StoreLittleEndian32(uint32_t value, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}
} // namespace

void md5_starts(md5_context* context)
{
    context->total[0] = 0;
    context->total[1] = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xEFCDAB89;
    context->state[2] = 0x98BADCFE;
    context->state[3] = 0x10325476;
}

void md5_update(md5_context* context, const unsigned char* input, int length)
{
    if (length <= 0)
        return;

    const size_t used = context->total[0] & 0x3F;
    context->total[0] += uint32_t(length);
    if (context->total[0] < uint32_t(length))
        context->total[1]++;

    FeedDigestBlocks(context->buffer, used, input, size_t(length),
        [context](const unsigned char* blocks, size_t count) { HostMD5Blocks(context->state, blocks, count); });
}

void md5_finish(md5_context* context, unsigned char output[16])
{
    const uint32_t high = (context->total[0] >> 29) | (context->total[1] << 3);
    const uint32_t low = context->total[0] << 3;
    unsigned char bitLength[8];
    StoreLittleEndian32(low, bitLength);
    StoreLittleEndian32(high, bitLength + 4);

    md5_update(context, kDigestPadding, int(DigestPaddingLength(context->total[0] & 0x3F)));
    md5_update(context, bitLength, 8);

    for (int i = 0; i < 4; ++i)
        StoreLittleEndian32(context->state[i], output + i * 4);
}

void md5(const unsigned char* input, int length, unsigned char output[16])
{
    md5_context context;
    md5_starts(&context);
    md5_update(&context, input, length);
    md5_finish(&context, output);
    SecureZero(&context, sizeof(context));
}

uint32_t md5hash(const void* input, int length, uint32_t seed)
{
    unsigned char digest[16];
    md5(static_cast<const unsigned char*>(input), length, digest);
    return LoadUInt32(digest);
}

void md5_32(const void* input, int length, uint32_t seed, void* out)
{
    unsigned char digest[16];
    md5(static_cast<const unsigned char*>(input), length, digest);
    memcpy(out, digest, 4);
}
} // namespace velto
