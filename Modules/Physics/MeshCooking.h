#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <string>

class Mesh;
class MemoryStream;
namespace physx
{
class PxKitCountedObject;
}

// Turning an engine mesh into kit meshes: its welded positions and triangles, the cooked bytes,
// and the kit convex or triangle mesh made from them. Nothing here touches a scene, so it runs on
// the loading thread as well as the main one.

// Positions, triangle-list indices (strips converted) and the weld remap of the mesh; false with
// the error the mesh deserves (quads, lines, points, no indices, no CPU copy), silently for none.
bool ExtractDataFromMesh(
    Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& triangles, dynamic_array<uint16_t>& remap);
// Cooks the mesh, its vertices moved by the 3x3 part of matrix unless type is 0.
bool CreatePxStreamFromVeltoMesh(
    Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type, MemoryStream& stream);
// A new kit convex or triangle mesh, or null.
physx::PxKitCountedObject* CreatePxMeshFromVeltoMesh(
    Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type);
// The cooked bytes up to the stream's capacity (zeros after the cooked ones); emptied on failure.
bool BakePxMeshStreamFromVeltoMesh(Mesh* mesh, bool convex, bool platform, dynamic_array<uint8_t>& out);
// The kit mesh of stored bytes in our format; null for any other bytes.
physx::PxKitCountedObject* CreatePxMeshFromStream(bool convex, const void* data, unsigned size);

// The owner's scene path, the asset path and the mesh's quoted name, as collision errors end.
std::string GetCollisionMeshDescription(Mesh& mesh);
