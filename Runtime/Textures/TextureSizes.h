#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

// The device sizes of textures: sides rounded to the format's block multiple, and to powers of
// two where the device needs them.

// True when the device takes non-power-of-two sizes (with mipmaps only with full support).
bool IsNPOTTextureAllowed(bool mipmaps);
int GetNextAllowedTextureSize(int size, bool mipmaps, TextureFormat format);
int NextPowerOfTwo(int value);
bool IsPowerOfTwo(int value);
// True for 0 and the powers of two: the size test of cube and volume textures.
inline bool HasAtMostOneBitSet(int value)
{
    return (static_cast<unsigned>(value) & (static_cast<unsigned>(value) - 1u)) == 0;
}
