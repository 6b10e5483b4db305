#pragma once

#include <cstdint>

// Decoding of PVRTC data at 2 and 4 bits per pixel into exactly width x height RGBA32 pixels,
// destinationWidth pixels a row. The blocks (8x4 pixels at 2 bits, 4x4 at 4 bits, at least 2x2
// of them) lie in Morton order and wrap around at the edges, which needs power-of-two sizes:
// other sizes decode nothing and answer false.
bool DecompressPVRTC(
    const uint8_t* source, int width, int height, int destinationWidth, bool twoBitsPerPixel, uint32_t* destination);

// The bytes DecompressPVRTC reads for an image of that size.
int64_t GetPVRTCDataSize(int width, int height, bool twoBitsPerPixel);
