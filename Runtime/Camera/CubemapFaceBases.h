#pragma once

#include "Runtime/Core/Math/Vector3.h"

// The rows of each cube face's view rotation, faces +X, -X, +Y, -Y, +Z, -Z: a face looks along
// the negated third row.
extern const Vector3f kCubemapOrthoBases[6][3];
