#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// Merges vertices whose positions are exactly equal (never within a tolerance). remap receives,
// for every old vertex, its new index. Returns true when the vertex count shrank: the positions
// are compacted and every index is remapped. Returns false and leaves positions and indices as
// they were when nothing merged, when an index names no vertex, or when the survivors could not
// be addressed by 16-bit indices.
bool WeldVertexArray(
    dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap);
