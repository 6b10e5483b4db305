#include "Modules/Physics/MeshCooking.h"

#include "Modules/Physics/MemoryStream.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxPhysics.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/VertexWeld.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Processing/TriangleStrips.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <cmath>
#include <cstdio>

namespace
{
// a, separator, b; the separator only when both sides have text.
std::string JoinDescriptionParts(const std::string& a, const char* separator, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + separator + b;
}

void LogMeshError(Mesh& mesh, const std::string& message, int mode)
{
    const std::string text = JoinDescriptionParts(message, " ", GetCollisionMeshDescription(mesh));
    DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, mode, mesh.GetInstanceID());
}

const char* TopologyName(int topology)
{
    switch (topology)
    {
    case 2:
        return "Quads";
    case 3:
        return "Lines";
    case 4:
        return "LineStrip";
    case 5:
        return "Points";
    default:
        return "Unknown type";
    }
}

bool IsFiniteVertex(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

std::string GetCollisionMeshDescription(Mesh& mesh)
{
    // The player keeps no asset paths, so that part is always empty.
    const std::string scenePath = Velto::GetSceneHierarchyPathDescriptive(Object::IDToPointer(mesh.GetOwner())).c_str();
    const std::string assetPath;
    const std::string name = std::string("Mesh name \"") + mesh.GetName() + "\"";
    return JoinDescriptionParts(JoinDescriptionParts(scenePath, ", ", assetPath), " ", name);
}

bool ExtractDataFromMesh(
    Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& triangles, dynamic_array<uint16_t>& remap)
{
    const unsigned vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (mesh.GetVertexData().GetDataPtr() == nullptr)
    {
        LogMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.",
            kLogModeError);
        return false;
    }
    vertices.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(vertices.data());
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const Vector3f& v = vertices[i];
        if (IsFiniteVertex(v))
            continue;
        char message[256];
        std::snprintf(message, sizeof(message),
            "Collision mesh vertex at index %i contains a non-finite value (%f, %f, %f). This might cause a crash.",
            static_cast<int>(i), v.x, v.y, v.z);
        LogMeshError(mesh, message, kLogModeWarning);
        break;
    }
    triangles.clear();
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const uint16_t* indices = mesh.GetSubMeshBuffer16(s);
        const int count = static_cast<int>(mesh.GetSubMeshIndexCountInBuffer(s));
        const int topology = mesh.GetSubMesh(s).topology;
        char message[384];
        if (indices == nullptr)
        {
            std::snprintf(message, sizeof(message), "Failed getting triangles. Submesh %u has no indices.",
                static_cast<unsigned>(s));
            LogMeshError(mesh, message, kLogModeError);
            return false;
        }
        if (topology == 0)
            triangles.insert(triangles.end(), indices, indices + count);
        else if (topology == 1)
            Destripify(indices, count, triangles);
        else
        {
            std::snprintf(message, sizeof(message),
                "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use "
                "either "
                "\"%s\" or \"%s\".",
                static_cast<unsigned>(s), TopologyName(topology), "TriangleStrip", "Triangles");
            std::string text = message;
            if (topology == 2)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            LogMeshError(mesh, text, kLogModeError);
            return false;
        }
    }
    WeldVertexArray(vertices, triangles, remap);
    return true;
}

bool CreatePxStreamFromVeltoMesh(
    Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type, MemoryStream& stream)
{
    physx::PxCooking* cooking = GetCooking();
    if (mesh == nullptr || cooking == nullptr)
        return false;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (!ExtractDataFromMesh(*mesh, vertices, triangles, remap))
        return false;
    if (type != kNoScaleTransform)
        TransformPoints3x3(matrix, vertices.data(), vertices.data(), static_cast<int>(vertices.size()));
    if (convex)
    {
        physx::PxConvexMeshDesc desc;
        desc.points.count = static_cast<physx::PxU32>(vertices.size());
        desc.points.stride = sizeof(Vector3f);
        desc.points.data = vertices.data();
        desc.flags = physx::PxConvexFlag::eCOMPUTE_CONVEX;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    physx::PxTriangleMeshDesc desc;
    desc.points.count = static_cast<physx::PxU32>(vertices.size());
    desc.points.stride = sizeof(Vector3f);
    desc.points.data = vertices.data();
    desc.triangles.count = static_cast<physx::PxU32>(triangles.size() / 3);
    desc.triangles.stride = 3 * sizeof(uint16_t);
    desc.triangles.data = triangles.data();
    desc.flags = physx::PxMeshFlag::e16_BIT_INDICES;
    if ((type & kOddNegativeScaleTransform) != 0)
        desc.flags |= physx::PxMeshFlag::eFLIPNORMALS;
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

physx::PxKitCountedObject* CreatePxMeshFromVeltoMesh(
    Mesh* mesh, bool convex, const Matrix4x4f& matrix, TransformType type)
{
    MemoryStream stream(nullptr, 0);
    if (!CreatePxStreamFromVeltoMesh(mesh, convex, matrix, type, stream))
        return nullptr;
    return CreatePxMeshFromStream(convex, stream.GetBuffer(), stream.GetLength());
}

physx::PxKitCountedObject* CreatePxMeshFromStream(bool convex, const void* data, unsigned size)
{
    physx::PxPhysics* physics = GetDynamicsSDK();
    if (physics == nullptr || data == nullptr || size == 0)
        return nullptr;
    MemoryStream stream(data, size);
    if (convex)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}

bool BakePxMeshStreamFromVeltoMesh(Mesh* mesh, bool convex, bool platform, dynamic_array<uint8_t>& out)
{
    physx::PxCooking* cooking = GetCooking();
    if (cooking == nullptr)
    {
        out.clear();
        return false;
    }
    const physx::PxCookingParams saved = cooking->getParams();
    physx::PxCookingParams params = saved;
    params.targetPlatform = platform ? physx::PxPlatform::eXENON : physx::PxPlatform::ePC;
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0);
    const bool cooked = CreatePxStreamFromVeltoMesh(mesh, convex, Matrix4x4f::identity, kNoScaleTransform, stream);
    if (cooked)
        out.assign(stream.GetBuffer(), stream.GetBuffer() + stream.GetCapacity());
    else
    {
        out.clear();
    }
    cooking->setParams(saved);
    return cooked;
}
