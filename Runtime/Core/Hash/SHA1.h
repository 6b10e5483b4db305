#pragma once

#include <cstdint>

// The engine's own SHA-1 (FIPS 180-1). The namespace keeps these apart from the host crypto
// library's functions of the same names, which only GenerateHash uses.
namespace velto
{
struct SHA1_CTX
{
    uint32_t state[5];
    uint32_t count[2]; // message length in bits, low word first
    unsigned char buffer[64];
};

void SHA1_Init(SHA1_CTX* context);
void SHA1_Update(SHA1_CTX* context, const unsigned char* data, unsigned int length);
// Writes the digest and wipes the context.
void SHA1_Final(SHA1_CTX* context, unsigned char digest[20]);
void SHA1_Transform(uint32_t state[5], const unsigned char block[64]);

// Writes the first four digest bytes to out; the seed is not used.
void sha1_32a(const void* input, int length, uint32_t seed, void* out);
} // namespace velto
