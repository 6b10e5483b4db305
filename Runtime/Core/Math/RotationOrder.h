#pragma once

namespace math
{
// The order in which the three axis rotations of an Euler triple are applied to a vector, first to
// last. Stored in curves, so the values are fixed.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    kOrderDefault = kOrderZXY
};
} // namespace math
