#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <assimp/matrix4x4.h>
#include <assimp/quaternion.h>
#include <assimp/vector3.h>

// The scene-import library keeps right-handed scenes (y up, z towards the viewer, front faces
// anticlockwise); the engine is left-handed (z away from the viewer, front faces clockwise). Both
// ways go through the mirror image in x, which is its own inverse, and every triangle turns its
// corners the other way round. The importer and the fixtures that export through the library
// share these so the two directions cannot drift apart.
namespace ModelFrame
{
inline Vector3f ToEngine(const aiVector3D& v)
{
    return Vector3f(-v.x, v.y, v.z);
}

inline aiVector3D ToScene(const Vector3f& v)
{
    return aiVector3D(-v.x, v.y, v.z);
}

// A rotation seen in the mirror turns the other way about the mirrored axis.
inline Quaternionf ToEngine(const aiQuaternion& q)
{
    return Quaternionf(q.x, -q.y, -q.z, q.w);
}

inline aiQuaternion ToScene(const Quaternionf& q)
{
    return aiQuaternion(q.w, q.x, -q.y, -q.z);
}

// M' = S M S with S the mirror: the entries that mix x with y, z or the translation change sign.
inline Matrix4x4f ToEngine(const aiMatrix4x4& m)
{
    const float rows[4][4] = { { m.a1, m.a2, m.a3, m.a4 }, { m.b1, m.b2, m.b3, m.b4 }, { m.c1, m.c2, m.c3, m.c4 },
        { m.d1, m.d2, m.d3, m.d4 } };
    Matrix4x4f out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const bool flip = (row == 0) != (column == 0);
            out.Get(row, column) = flip ? -rows[row][column] : rows[row][column];
        }
    return out;
}

inline aiMatrix4x4 ToScene(const Matrix4x4f& m)
{
    float e[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const bool flip = (row == 0) != (column == 0);
            e[row][column] = flip ? -m.Get(row, column) : m.Get(row, column);
        }
    return aiMatrix4x4(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1],
        e[2][2], e[2][3], e[3][0], e[3][1], e[3][2], e[3][3]);
}
} // namespace ModelFrame
