#include "Runtime/Meshes/Processing/MeshNormals.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MeshNormalsTest, NormalsWeighFacesByAreaAndAnUnusedVertexKeepsZero)
{
    // A large triangle facing +z and a small one facing +x share vertex 0.
    Vector3f positions[6] = { Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 1, 0),
        Vector3f(0, 0, 1), Vector3f(9, 9, 9) };
    const uint32_t triangles[6] = { 0, 1, 2, 0, 3, 4 };
    Vector3f normals[6];
    for (Vector3f& normal : normals)
        normal = Vector3f(7, 7, 7);
    CalculateNormals(StrideIterator<Vector3f>(positions, sizeof(Vector3f)), triangles, 6, 2,
        StrideIterator<Vector3f>(normals, sizeof(Vector3f)));
    EXPECT_EQ(Vector3f(0, 0, 1), normals[1]);
    EXPECT_EQ(Vector3f(1, 0, 0), normals[3]);
    // (1, 0, 16) normalised.
    EXPECT_NEAR(1.0f / std::sqrt(257.0f), normals[0].x, 1e-6f);
    EXPECT_NEAR(16.0f / std::sqrt(257.0f), normals[0].z, 1e-6f);
    EXPECT_EQ(Vector3f::zero, normals[5]);
}

TEST(MeshNormalsTest, SurfaceAreaIsMeasuredAfterTheTransform)
{
    Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0) };
    const uint32_t triangles[6] = { 0, 1, 2, 0, 2, 3 };
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 1));
    EXPECT_FLOAT_EQ(6.0f, CalculateSurfaceArea(scale, triangles, 2, positions, 4));
    EXPECT_EQ(Vector3f(2, 3, 0), positions[2]);
}
