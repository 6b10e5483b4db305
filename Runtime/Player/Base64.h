#pragma once

#include <string>

// Standard Base64 ("A-Z a-z 0-9 + /", padded with "=") of the saved preferences' strings.
std::string base64_encode(const unsigned char* data, unsigned length);
// Stops at the end, the first "=" or the first character outside the alphabet; a final group of
// two or three characters yields one or two bytes.
std::string base64_decode(const std::string& text);
