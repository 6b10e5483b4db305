#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A keyed byte scrambler, not encryption: output[i] = input[i] ^ (i + key[i % keyLength]) mod 256.
// Applying it twice with the same key gives the input back. An empty key scrambles by position only.
void XORCrypt(const uint8_t* key, size_t keyLength, const uint8_t* input, size_t length, uint8_t* output);
// The scrambled text as lowercase hex, and back.
void XOREncryptToHexString(std::string_view key, std::string_view text, VeltoStr& out);
void XORDecryptFromHexString(std::string_view key, std::string_view hexText, VeltoStr& out);
