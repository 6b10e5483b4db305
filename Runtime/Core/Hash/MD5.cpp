#include "Runtime/Core/Hash/MD5.h"

#include "Runtime/Core/Hash/DigestBlocks.h"
#include "Runtime/Core/Hash/HashWords.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <cstring>

namespace velto
{
namespace
{
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z)
{
    return z ^ (x & (y ^ z));
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (z & (x ^ y));
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z)
{
    return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z)
{
    return y ^ (x | ~z);
}

template<uint32_t (*Function)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, int shift, uint32_t constant)
{
    a += Function(b, c, d) + word + constant;
    a = RotateLeft32(a, shift) + b;
}

void Process(md5_context* context, const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadUInt32(block + i * 4);

    uint32_t a = context->state[0];
    uint32_t b = context->state[1];
    uint32_t c = context->state[2];
    uint32_t d = context->state[3];

    // clang-format off
    Step<F>(a, b, c, d, x[0], 7, 0xD76AA478);   Step<F>(d, a, b, c, x[1], 12, 0xE8C7B756);
    Step<F>(c, d, a, b, x[2], 17, 0x242070DB);  Step<F>(b, c, d, a, x[3], 22, 0xC1BDCEEE);
    Step<F>(a, b, c, d, x[4], 7, 0xF57C0FAF);   Step<F>(d, a, b, c, x[5], 12, 0x4787C62A);
    Step<F>(c, d, a, b, x[6], 17, 0xA8304613);  Step<F>(b, c, d, a, x[7], 22, 0xFD469501);
    Step<F>(a, b, c, d, x[8], 7, 0x698098D8);   Step<F>(d, a, b, c, x[9], 12, 0x8B44F7AF);
    Step<F>(c, d, a, b, x[10], 17, 0xFFFF5BB1); Step<F>(b, c, d, a, x[11], 22, 0x895CD7BE);
    Step<F>(a, b, c, d, x[12], 7, 0x6B901122);  Step<F>(d, a, b, c, x[13], 12, 0xFD987193);
    Step<F>(c, d, a, b, x[14], 17, 0xA679438E); Step<F>(b, c, d, a, x[15], 22, 0x49B40821);

    Step<G>(a, b, c, d, x[1], 5, 0xF61E2562);   Step<G>(d, a, b, c, x[6], 9, 0xC040B340);
    Step<G>(c, d, a, b, x[11], 14, 0x265E5A51); Step<G>(b, c, d, a, x[0], 20, 0xE9B6C7AA);
    Step<G>(a, b, c, d, x[5], 5, 0xD62F105D);   Step<G>(d, a, b, c, x[10], 9, 0x02441453);
    Step<G>(c, d, a, b, x[15], 14, 0xD8A1E681); Step<G>(b, c, d, a, x[4], 20, 0xE7D3FBC8);
    Step<G>(a, b, c, d, x[9], 5, 0x21E1CDE6);   Step<G>(d, a, b, c, x[14], 9, 0xC33707D6);
    Step<G>(c, d, a, b, x[3], 14, 0xF4D50D87);  Step<G>(b, c, d, a, x[8], 20, 0x455A14ED);
    Step<G>(a, b, c, d, x[13], 5, 0xA9E3E905);  Step<G>(d, a, b, c, x[2], 9, 0xFCEFA3F8);
    Step<G>(c, d, a, b, x[7], 14, 0x676F02D9);  Step<G>(b, c, d, a, x[12], 20, 0x8D2A4C8A);

    Step<H>(a, b, c, d, x[5], 4, 0xFFFA3942);   Step<H>(d, a, b, c, x[8], 11, 0x8771F681);
    Step<H>(c, d, a, b, x[11], 16, 0x6D9D6122); Step<H>(b, c, d, a, x[14], 23, 0xFDE5380C);
    Step<H>(a, b, c, d, x[1], 4, 0xA4BEEA44);   Step<H>(d, a, b, c, x[4], 11, 0x4BDECFA9);
    Step<H>(c, d, a, b, x[7], 16, 0xF6BB4B60);  Step<H>(b, c, d, a, x[10], 23, 0xBEBFBC70);
    Step<H>(a, b, c, d, x[13], 4, 0x289B7EC6);  Step<H>(d, a, b, c, x[0], 11, 0xEAA127FA);
    Step<H>(c, d, a, b, x[3], 16, 0xD4EF3085);  Step<H>(b, c, d, a, x[6], 23, 0x04881D05);
    Step<H>(a, b, c, d, x[9], 4, 0xD9D4D039);   Step<H>(d, a, b, c, x[12], 11, 0xE6DB99E5);
    Step<H>(c, d, a, b, x[15], 16, 0x1FA27CF8); Step<H>(b, c, d, a, x[2], 23, 0xC4AC5665);

    Step<I>(a, b, c, d, x[0], 6, 0xF4292244);   Step<I>(d, a, b, c, x[7], 10, 0x432AFF97);
    Step<I>(c, d, a, b, x[14], 15, 0xAB9423A7); Step<I>(b, c, d, a, x[5], 21, 0xFC93A039);
    Step<I>(a, b, c, d, x[12], 6, 0x655B59C3);  Step<I>(d, a, b, c, x[3], 10, 0x8F0CCC92);
    Step<I>(c, d, a, b, x[10], 15, 0xFFEFF47D); Step<I>(b, c, d, a, x[1], 21, 0x85845DD1);
    Step<I>(a, b, c, d, x[8], 6, 0x6FA87E4F);   Step<I>(d, a, b, c, x[15], 10, 0xFE2CE6E0);
    Step<I>(c, d, a, b, x[6], 15, 0xA3014314);  Step<I>(b, c, d, a, x[13], 21, 0x4E0811A1);
    Step<I>(a, b, c, d, x[4], 6, 0xF7537E82);   Step<I>(d, a, b, c, x[11], 10, 0xBD3AF235);
    Step<I>(c, d, a, b, x[2], 15, 0x2AD7D2BB);  Step<I>(b, c, d, a, x[9], 21, 0xEB86D391);
    // clang-format on

    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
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
        [context](const unsigned char* block) { Process(context, block); });
}

void md5_finish(md5_context* context, unsigned char output[16])
{
    const uint32_t high = (context->total[0] >> 29) | (context->total[1] << 3);
    const uint32_t low = context->total[0] << 3;
    unsigned char bitLength[8];
    StoreLittleEndian(bitLength, low);
    StoreLittleEndian(bitLength + 4, high);

    md5_update(context, kDigestPadding, int(DigestPaddingLength(context->total[0] & 0x3F)));
    md5_update(context, bitLength, 8);

    for (int i = 0; i < 4; ++i)
        StoreLittleEndian(output + i * 4, context->state[i]);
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
