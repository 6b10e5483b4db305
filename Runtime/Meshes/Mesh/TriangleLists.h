#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// Quads (a, b, c, d) become (a, b, c) and (a, c, d); a trailing incomplete quad is ignored.
void AppendQuadsAsTriangles(const uint16_t* quads, uint32_t indexCount, dynamic_array<uint16_t>& triangles);
// Each window (i[k], i[k+1], i[k+2]) of a strip whose indices all differ, its first two swapped
// when k is odd so every triangle keeps the strip's winding.
void AppendStripAsTriangles(const uint16_t* strip, uint32_t indexCount, dynamic_array<uint16_t>& triangles);
