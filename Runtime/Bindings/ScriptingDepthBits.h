#pragma once

// Depth-buffer bits as scripts give them for temporary render targets.
#include "Runtime/GfxDevice/TextureTypes.h"

// None for 0 or less, 16-bit up to 16 bits, 24-bit beyond.
inline DepthBufferFormat DepthFormatForBits(int bits)
{
    return bits <= 0 ? kDepthFormatNone : (bits <= 16 ? kDepthFormat16 : kDepthFormat24);
}
