#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"

// Places the rectangles, in order, into as many atlases of the given size as needed, each into the
// first atlas with room. A rectangle larger than an empty atlas is shrunk to fit, keeping its
// aspect, and its new size written back. False on a negative argument or when cancel is set.
bool PackAtlases(dynamic_array<Vector2f>& sizes, int atlasWidth, int atlasHeight, float padding,
    dynamic_array<Vector2f>& offsets, dynamic_array<int>& atlasIndices, int& atlasCount, const volatile bool* cancel);
