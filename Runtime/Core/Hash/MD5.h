#pragma once

#include <cstdint>

// The engine's own MD5 (RFC 1321). Kept in a namespace so the names stay apart from the host
// crypto library's in one program.
namespace velto
{
struct md5_context
{
    uint32_t total[2]; // bytes processed, low word first
    uint32_t state[4];
    unsigned char buffer[64];
    unsigned char ipad[64]; // unused; kept so the context has its familiar layout
    unsigned char opad[64];
};

void md5_starts(md5_context* context);
// A length of 0 or less adds nothing.
void md5_update(md5_context* context, const unsigned char* input, int length);
void md5_finish(md5_context* context, unsigned char output[16]);

// One call: start, update, finish; the context is wiped afterwards.
void md5(const unsigned char* input, int length, unsigned char output[16]);

// The first four digest bytes, read little-endian; the seed is not used.
uint32_t md5hash(const void* input, int length, uint32_t seed);
// Writes the first four digest bytes to out; the seed is not used.
void md5_32(const void* input, int length, uint32_t seed, void* out);
} // namespace velto
