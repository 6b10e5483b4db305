#include "Tools/DataWriter/PrimitiveMeshes.h"

#include "Runtime/Meshes/Mesh/Mesh.h"

#include <cmath>

namespace PrimitiveMeshes
{
namespace
{
const float kPi = 3.14159265358979f;
const float kRadius = 0.5f;
// Sides around the round kinds and rings from pole to pole: enough for the shapes' volumes to
// stay within a percent of the formulas'.
const int kRoundSegments = 32;
const int kSphereRings = 24;
const int kCapRings = 12;
const int kIcosphereSubdivisions = 3;

uint16_t AddVertex(Geometry& geometry, const Vector3f& position, const Vector3f& normal, const Vector2f& uv)
{
    geometry.positions.push_back(position);
    geometry.normals.push_back(normal);
    geometry.uv0.push_back(uv);
    geometry.uv1.push_back(uv);
    return static_cast<uint16_t>(geometry.positions.size() - 1);
}

void AddTriangle(Geometry& geometry, uint16_t a, uint16_t b, uint16_t c)
{
    geometry.indices.push_back(a);
    geometry.indices.push_back(b);
    geometry.indices.push_back(c);
}

// Any unit vector at right angles to the normal.
Vector3f SomeOrthogonal(const Vector3f& normal)
{
    const Vector3f axis = std::fabs(normal.x) < 0.9f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
    return Normalize(Cross(axis, normal));
}

// Tangents along the direction u grows in, from each triangle's texture mapping, made
// perpendicular to the vertex normals; w says on which side v grows.
void ComputeTangents(Geometry& geometry)
{
    const size_t count = geometry.positions.size();
    std::vector<Vector3f> alongU(count, Vector3f::zero);
    std::vector<Vector3f> alongV(count, Vector3f::zero);
    for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3)
    {
        const uint16_t corners[3] = { geometry.indices[i], geometry.indices[i + 1], geometry.indices[i + 2] };
        const Vector3f edge1 = geometry.positions[corners[1]] - geometry.positions[corners[0]];
        const Vector3f edge2 = geometry.positions[corners[2]] - geometry.positions[corners[0]];
        const Vector2f uv1 = geometry.uv0[corners[1]] - geometry.uv0[corners[0]];
        const Vector2f uv2 = geometry.uv0[corners[2]] - geometry.uv0[corners[0]];
        const float determinant = uv1.x * uv2.y - uv2.x * uv1.y;
        if (std::fabs(determinant) < 1e-12f)
            continue;
        const Vector3f u = (edge1 * uv2.y - edge2 * uv1.y) / determinant;
        const Vector3f v = (edge2 * uv1.x - edge1 * uv2.x) / determinant;
        for (uint16_t corner : corners)
        {
            alongU[corner] += u;
            alongV[corner] += v;
        }
    }
    geometry.tangents.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& normal = geometry.normals[i];
        Vector3f tangent = alongU[i] - normal * Dot(normal, alongU[i]);
        tangent = Magnitude(tangent) > 1e-6f ? Normalize(tangent) : SomeOrthogonal(normal);
        const float side = Dot(Cross(normal, tangent), alongV[i]) < 0.0f ? -1.0f : 1.0f;
        geometry.tangents[i] = Vector4f(tangent.x, tangent.y, tangent.z, side);
    }
}

// A flat four-cornered face: corners in clockwise order seen from the front, with the texture's
// (0, 0), (0, 1), (1, 1), (1, 0) on them.
void AddQuadFace(Geometry& geometry, const Vector3f corners[4], const Vector3f& normal)
{
    const Vector2f uvs[4] = { Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f) };
    uint16_t first = 0;
    for (int i = 0; i < 4; ++i)
    {
        const uint16_t index = AddVertex(geometry, corners[i], normal, uvs[i]);
        if (i == 0)
            first = index;
    }
    AddTriangle(geometry, first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2));
    AddTriangle(geometry, first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3));
}

void MakeCube(Geometry& geometry)
{
    // Each face from its normal n and two axes r, u such that cross(u, r) = n: seen from the
    // front, r points right and u up, so (-r-u), (-r+u), (r+u), (r-u) run clockwise.
    const struct
    {
        Vector3f normal, right, up;
    } faces[6] = {
        { Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0) },
        { Vector3f(0, 0, 1), Vector3f(-1, 0, 0), Vector3f(0, 1, 0) },
        { Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0) },
        { Vector3f(-1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0) },
        { Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1) },
        { Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, -1) },
    };
    for (const auto& face : faces)
    {
        const Vector3f centre = face.normal * 0.5f;
        const Vector3f r = face.right * 0.5f;
        const Vector3f u = face.up * 0.5f;
        const Vector3f corners[4] = { centre - r - u, centre - r + u, centre + r + u, centre + r - u };
        AddQuadFace(geometry, corners, face.normal);
    }
}

// A surface of revolution about y: the profile gives, from top to bottom, each ring's radius, height
// and the normal's (horizontal, vertical) parts; v runs from 1 at the top to 0 at the bottom by
// arc length. Rings of radius 0 (the poles) get one triangle per side instead of two.
struct ProfilePoint
{
    float radius, height, normalOut, normalUp;
};

void Revolve(Geometry& geometry, const std::vector<ProfilePoint>& profile)
{
    std::vector<float> arc(profile.size(), 0.0f);
    for (size_t i = 1; i < profile.size(); ++i)
    {
        const float dr = profile[i].radius - profile[i - 1].radius;
        const float dy = profile[i].height - profile[i - 1].height;
        arc[i] = arc[i - 1] + std::sqrt(dr * dr + dy * dy);
    }
    const uint16_t first = static_cast<uint16_t>(geometry.positions.size());
    const int columns = kRoundSegments + 1;
    for (size_t ring = 0; ring < profile.size(); ++ring)
    {
        const ProfilePoint& point = profile[ring];
        for (int side = 0; side < columns; ++side)
        {
            // The seam's column repeats the first with u = 1.
            const float angle = 2.0f * kPi * static_cast<float>(side % kRoundSegments) / kRoundSegments;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const Vector3f position(point.radius * c, point.height, point.radius * s);
            const Vector3f normal = Normalize(Vector3f(point.normalOut * c, point.normalUp, point.normalOut * s));
            const float u = static_cast<float>(side) / kRoundSegments;
            AddVertex(geometry, position, normal, Vector2f(u, 1.0f - arc[ring] / arc.back()));
        }
    }
    for (size_t ring = 0; ring + 1 < profile.size(); ++ring)
        for (int side = 0; side < kRoundSegments; ++side)
        {
            const uint16_t topLeft = static_cast<uint16_t>(first + ring * columns + side);
            const uint16_t topRight = static_cast<uint16_t>(topLeft + 1);
            const uint16_t bottomLeft = static_cast<uint16_t>(topLeft + columns);
            const uint16_t bottomRight = static_cast<uint16_t>(bottomLeft + 1);
            // The angle grows from +x towards +z: seen from outside that runs rightwards.
            if (profile[ring].radius > 0.0f)
                AddTriangle(geometry, topLeft, topRight, bottomLeft);
            if (profile[ring + 1].radius > 0.0f)
                AddTriangle(geometry, topRight, bottomRight, bottomLeft);
        }
}

// A hemisphere's rings from its pole (up = 1 for the top one) to its equator at the given height.
void AddHemisphere(std::vector<ProfilePoint>& profile, float equator, float up, bool fromPole)
{
    for (int ring = 0; ring <= kCapRings; ++ring)
    {
        const int step = fromPole ? ring : kCapRings - ring;
        const float angle = 0.5f * kPi * static_cast<float>(step) / kCapRings;
        const float out = std::sin(angle);
        const float vertical = std::cos(angle);
        profile.push_back({ kRadius * out, equator + up * kRadius * vertical, out, up * vertical });
    }
}

void MakeSphere(Geometry& geometry)
{
    std::vector<ProfilePoint> profile;
    for (int ring = 0; ring <= kSphereRings; ++ring)
    {
        const float angle = kPi * static_cast<float>(ring) / kSphereRings;
        const float out = ring == 0 || ring == kSphereRings ? 0.0f : std::sin(angle);
        profile.push_back({ kRadius * out, kRadius * std::cos(angle), out, std::cos(angle) });
    }
    Revolve(geometry, profile);
}

void MakeCapsule(Geometry& geometry)
{
    std::vector<ProfilePoint> profile;
    const float halfCylinder = 0.5f;
    AddHemisphere(profile, halfCylinder, 1.0f, true);
    AddHemisphere(profile, -halfCylinder, -1.0f, false);
    profile.front().radius = profile.back().radius = 0.0f;
    Revolve(geometry, profile);
}

// A flat disc of rings' radius at the height, facing up or down, its texture a circle in the
// middle of the unit square.
void AddCap(Geometry& geometry, float height, float up)
{
    const Vector3f normal(0.0f, up, 0.0f);
    const uint16_t centre = AddVertex(geometry, Vector3f(0.0f, height, 0.0f), normal, Vector2f(0.5f, 0.5f));
    for (int side = 0; side < kRoundSegments; ++side)
    {
        const float angle = 2.0f * kPi * static_cast<float>(side) / kRoundSegments;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        AddVertex(geometry, Vector3f(kRadius * c, height, kRadius * s), normal,
            Vector2f(0.5f + 0.5f * c, 0.5f + 0.5f * s * up));
    }
    for (int side = 0; side < kRoundSegments; ++side)
    {
        const uint16_t a = static_cast<uint16_t>(centre + 1 + side);
        const uint16_t b = static_cast<uint16_t>(centre + 1 + (side + 1) % kRoundSegments);
        // Seen from above the angle runs anticlockwise, so the top cap takes its corners backwards.
        if (up > 0.0f)
            AddTriangle(geometry, centre, b, a);
        else
            AddTriangle(geometry, centre, a, b);
    }
}

void MakeCylinder(Geometry& geometry)
{
    const float halfHeight = 1.0f;
    Revolve(geometry, { { kRadius, halfHeight, 1.0f, 0.0f }, { kRadius, -halfHeight, 1.0f, 0.0f } });
    AddCap(geometry, halfHeight, 1.0f);
    AddCap(geometry, -halfHeight, -1.0f);
}

void MakePlane(Geometry& geometry)
{
    const int cells = 10;
    const float size = 10.0f;
    const Vector3f up(0.0f, 1.0f, 0.0f);
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
        {
            const float u = static_cast<float>(column) / cells;
            const float v = static_cast<float>(row) / cells;
            AddVertex(geometry, Vector3f(size * (u - 0.5f), 0.0f, size * (v - 0.5f)), up, Vector2f(u, v));
        }
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            const uint16_t nearLeft = static_cast<uint16_t>(row * (cells + 1) + column);
            const uint16_t farLeft = static_cast<uint16_t>(nearLeft + cells + 1);
            AddTriangle(geometry, nearLeft, farLeft, static_cast<uint16_t>(farLeft + 1));
            AddTriangle(geometry, nearLeft, static_cast<uint16_t>(farLeft + 1), static_cast<uint16_t>(nearLeft + 1));
        }
}

void MakeQuad(Geometry& geometry)
{
    const Vector3f corners[4] = { Vector3f(-0.5f, -0.5f, 0.0f), Vector3f(-0.5f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.0f),
        Vector3f(0.5f, -0.5f, 0.0f) };
    AddQuadFace(geometry, corners, Vector3f(0.0f, 0.0f, -1.0f));
    geometry.colors.assign(geometry.positions.size(), ColorRGBA32(255, 255, 255, 255));
}

// The twelve corners and twenty faces of an icosahedron on the unit sphere.
void IcosahedronFaces(std::vector<Vector3f>& corners, std::vector<uint16_t>& faces)
{
    const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const float raw[12][3]
        = { { -1, phi, 0 }, { 1, phi, 0 }, { -1, -phi, 0 }, { 1, -phi, 0 }, { 0, -1, phi }, { 0, 1, phi },
              { 0, -1, -phi }, { 0, 1, -phi }, { phi, 0, -1 }, { phi, 0, 1 }, { -phi, 0, -1 }, { -phi, 0, 1 } };
    corners.clear();
    for (const auto& corner : raw)
        corners.push_back(Normalize(Vector3f(corner[0], corner[1], corner[2])));
    const uint16_t triangles[20][3] = { { 0, 11, 5 }, { 0, 5, 1 }, { 0, 1, 7 }, { 0, 7, 10 }, { 0, 10, 11 },
        { 1, 5, 9 }, { 5, 11, 4 }, { 11, 10, 2 }, { 10, 7, 6 }, { 7, 1, 8 }, { 3, 9, 4 }, { 3, 4, 2 }, { 3, 2, 6 },
        { 3, 6, 8 }, { 3, 8, 9 }, { 4, 9, 5 }, { 2, 4, 11 }, { 6, 2, 10 }, { 8, 6, 7 }, { 9, 8, 1 } };
    faces.clear();
    for (const auto& triangle : triangles)
        faces.insert(faces.end(), triangle, triangle + 3);
}

Vector2f SphereUV(const Vector3f& direction)
{
    const float u = 0.5f + std::atan2(direction.z, direction.x) / (2.0f * kPi);
    const float v = 0.5f + std::asin(std::fmax(-1.0f, std::fmin(1.0f, direction.y))) / kPi;
    return Vector2f(std::fmin(1.0f, std::fmax(0.0f, u)), std::fmin(1.0f, std::fmax(0.0f, v)));
}

void MakeIcosphere(Geometry& geometry)
{
    std::vector<Vector3f> corners;
    std::vector<uint16_t> faces;
    IcosahedronFaces(corners, faces);
    for (int level = 0; level < kIcosphereSubdivisions; ++level)
    {
        std::vector<uint16_t> finer;
        for (size_t i = 0; i < faces.size(); i += 3)
        {
            uint16_t middle[3];
            for (int edge = 0; edge < 3; ++edge)
            {
                const Vector3f point
                    = Normalize((corners[faces[i + edge]] + corners[faces[i + (edge + 1) % 3]]) * 0.5f);
                // Neighbouring faces share their edges' middles.
                uint16_t found = static_cast<uint16_t>(corners.size());
                for (size_t existing = 12; existing < corners.size(); ++existing)
                    if (SqrMagnitude(corners[existing] - point) < 1e-10f)
                        found = static_cast<uint16_t>(existing);
                if (found == corners.size())
                    corners.push_back(point);
                middle[edge] = found;
            }
            const uint16_t a = faces[i], b = faces[i + 1], c = faces[i + 2];
            const uint16_t ab = middle[0], bc = middle[1], ca = middle[2];
            const uint16_t pieces[12] = { a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca };
            finer.insert(finer.end(), pieces, pieces + 12);
        }
        faces.swap(finer);
    }
    for (const Vector3f& corner : corners)
        AddVertex(geometry, corner * kRadius, corner, SphereUV(corner));
    geometry.indices = faces;
}

// Flat faces: each triangle its own three corners with its own normal and the texture's
// (0, 0), (0.5, 1), (1, 0) on them.
void AddFlatTriangle(Geometry& geometry, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f normal = Normalize(Cross(b - a, c - a));
    const uint16_t first = AddVertex(geometry, a, normal, Vector2f(0.0f, 0.0f));
    AddVertex(geometry, b, normal, Vector2f(0.5f, 1.0f));
    AddVertex(geometry, c, normal, Vector2f(1.0f, 0.0f));
    AddTriangle(geometry, first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2));
}

void MakeIcosahedron(Geometry& geometry)
{
    std::vector<Vector3f> corners;
    std::vector<uint16_t> faces;
    IcosahedronFaces(corners, faces);
    for (size_t i = 0; i < faces.size(); i += 3)
        AddFlatTriangle(
            geometry, corners[faces[i]] * kRadius, corners[faces[i + 1]] * kRadius, corners[faces[i + 2]] * kRadius);
}

void MakePyramid(Geometry& geometry)
{
    const Vector3f apex(0.0f, 0.5f, 0.0f);
    const Vector3f base[4] = { Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, -0.5f, -0.5f), Vector3f(0.5f, -0.5f, 0.5f),
        Vector3f(-0.5f, -0.5f, 0.5f) };
    // Seen from below, these run clockwise.
    AddQuadFace(geometry, base, Vector3f(0.0f, -1.0f, 0.0f));
    for (int side = 0; side < 4; ++side)
        AddFlatTriangle(geometry, base[(side + 1) % 4], base[side], apex);
}
} // namespace

Geometry MakeGeometry(Kind kind)
{
    Geometry geometry;
    switch (kind)
    {
    case kCube:
        MakeCube(geometry);
        break;
    case kSphere:
        MakeSphere(geometry);
        break;
    case kCapsule:
        MakeCapsule(geometry);
        break;
    case kCylinder:
        MakeCylinder(geometry);
        break;
    case kPlane:
        MakePlane(geometry);
        break;
    case kQuad:
        MakeQuad(geometry);
        break;
    case kIcosphere:
        MakeIcosphere(geometry);
        break;
    case kIcosahedron:
        MakeIcosahedron(geometry);
        break;
    case kPyramid:
    case kKindCount:
        MakePyramid(geometry);
        break;
    }
    ComputeTangents(geometry);
    return geometry;
}

bool IsClosed(Kind kind)
{
    return kind != kPlane && kind != kQuad;
}

float FormulaVolume(Kind kind)
{
    const float sphere = 4.0f / 3.0f * kPi * kRadius * kRadius * kRadius;
    switch (kind)
    {
    case kCube:
        return 1.0f;
    case kSphere:
    case kIcosphere:
        return sphere;
    case kCapsule:
        return sphere + kPi * kRadius * kRadius * 1.0f;
    case kCylinder:
        return kPi * kRadius * kRadius * 2.0f;
    case kIcosahedron:
    {
        // Edge a of the icosahedron in a sphere of radius r: r = a sin(2 pi / 5).
        const float edge = kRadius / std::sin(2.0f * kPi / 5.0f);
        return 5.0f / 12.0f * (3.0f + std::sqrt(5.0f)) * edge * edge * edge;
    }
    case kPyramid:
        return 1.0f / 3.0f;
    default:
        return 0.0f;
    }
}

const char* MeshName(Kind kind)
{
    static const char* const kNames[kKindCount]
        = { "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Icosphere", "Icosahedron", "Pyramid" };
    return kind >= 0 && kind < kKindCount ? kNames[kind] : "";
}

void FillMesh(Mesh& mesh, Kind kind)
{
    const Geometry geometry = MakeGeometry(kind);
    const unsigned count = static_cast<unsigned>(geometry.positions.size());
    mesh.SetName(MeshName(kind));
    mesh.SetVertices(geometry.positions.data(), count);
    mesh.SetNormals(geometry.normals.data(), count);
    mesh.SetTangents(geometry.tangents.data(), count);
    mesh.SetUv(0, geometry.uv0.data(), count);
    mesh.SetUv(1, geometry.uv1.data(), count);
    if (!geometry.colors.empty())
        mesh.SetColors(geometry.colors.data(), count);
    mesh.SetSubMeshCount(1, false);
    mesh.SetIndices(geometry.indices.data(), static_cast<unsigned>(geometry.indices.size()), 0, kPrimitiveTriangles);
    mesh.RecalculateBounds();
    mesh.SetIsReadable(true);
    mesh.SetKeepIndices(true);
}
} // namespace PrimitiveMeshes
