#pragma once

#include <cstddef>
#include <cstdint>

// The block compression functions of MD5 and SHA-1 as the host crypto library runs them (with the
// CPU's hash instructions where it has them), applied to chaining words the caller keeps. Each
// compresses `count` whole 64-byte blocks; the results are those of the standards.
void HostMD5Blocks(uint32_t state[4], const unsigned char* blocks, size_t count);
void HostSHA1Blocks(uint32_t state[5], const unsigned char* blocks, size_t count);
