#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>

// SHA-1 of the bytes through the host crypto library, as 40 lowercase hex characters.
VeltoStr GenerateHash(const unsigned char* data, size_t length);
