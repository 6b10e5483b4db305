#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <vector>

class Mesh;

// The engine's ready-made meshes, sized to the colliders primitives get: a cube of side 1, spheres
// of radius 0.5, a capsule and a capped cylinder of radius 0.5 and height 2 along y, a 10 x 10
// plane in x-z of 11 x 11 vertices facing +y, a 1 x 1 quad in x-y facing -z with white vertex
// colours, an icosphere and an icosahedron of radius 0.5 and a square pyramid of side and height
// 1. A triangle's front is the side from which its corners run clockwise: cross(b - a, c - a)
// points out of it.
namespace PrimitiveMeshes
{
enum Kind
{
    kCube,
    kSphere,
    kCapsule,
    kCylinder,
    kPlane,
    kQuad,
    kIcosphere,
    kIcosahedron,
    kPyramid,
    kKindCount
};

struct Geometry
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    // w is +1 or -1: the side the bitangent cross(normal, tangent) * w lies on.
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    // White for the quad, empty for the others.
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> indices;
};

Geometry MakeGeometry(Kind kind);

// Whether the surface encloses a volume (every edge between two triangles).
bool IsClosed(Kind kind);
// The volume a closed kind's formula gives (the sphere's for the sphere and the icosphere).
float FormulaVolume(Kind kind);

// The mesh's name as the engine gives it ("Cube", "Sphere", ...).
const char* MeshName(Kind kind);

// Fills a new mesh with the kind's geometry: one sub-mesh of triangles with 16-bit indices, its
// bounds, readable so colliders can cook it.
void FillMesh(Mesh& mesh, Kind kind);
} // namespace PrimitiveMeshes
