#pragma once

#include "Runtime/Core/Math/Vector4.h"

// The vector a shader decodes a texture's samples with, by the texture's usage mode. The flag is
// set (non-zero) only for a texture stored in sRGB while the project's colour space is linear.
Vector4f GetTextureDecodeValues(int usageMode, int colorSpaceFlag);
// The same with an intensity scaling the decoded values.
Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, int colorSpaceFlag, float intensity);
