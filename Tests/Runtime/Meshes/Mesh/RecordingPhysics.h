#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Math/Vector3.h"

#include <string>
#include <vector>

// A physics module that makes fake physics meshes and records the mesh calls it receives, installed
// for the scope of a test and the previous module put back.
class RecordingPhysics : public IPhysics
{
public:
    RecordingPhysics()
        : m_Previous(GetIPhysics())
    {
        SetIPhysics(this);
    }
    ~RecordingPhysics() { SetIPhysics(m_Previous); }
    RecordingPhysics(const RecordingPhysics&) = delete;
    RecordingPhysics& operator=(const RecordingPhysics&) = delete;

    // "mesh convex", "mesh triangles", "stream convex <bytes>", "release ..."
    std::vector<std::string> calls;
    // Streams are refused, as bytes in another kit's format are.
    bool refuseStreams = false;

    PhysicsModuleMesh* CreateNxMeshFromVeltoMesh(Mesh*, bool convex, const Matrix4x4f&, TransformType) override
    {
        calls.push_back(convex ? "mesh convex" : "mesh triangles");
        return Next();
    }
    PhysicsModuleMesh* CreateNxMeshFromNxStream(bool convex, const void* data, unsigned size) override
    {
        calls.push_back(std::string(convex ? "stream convex " : "stream triangles ")
            + std::string(static_cast<const char*>(data), size));
        return refuseStreams ? nullptr : Next();
    }
    void ReleaseNxTriangleMesh(PhysicsModuleMesh*) override { calls.push_back("release triangles"); }
    void ReleaseNxConvexMesh(PhysicsModuleMesh*) override { calls.push_back("release convex"); }
    bool BakeNxMeshStreamFromVeltoMesh(Mesh*, bool, bool, dynamic_array<unsigned char, 1>&) override { return false; }

    void SetRigidBodyState(Rigidbody&, const RigidBodyState&) override { }
    void GetRigidBodyState(const Rigidbody&, RigidBodyState*) override { }
    Vector3f GetRigidBodyVelocity(const Rigidbody&) override { return Vector3f::zero; }
    Vector3f GetGravity() override { return Vector3f::zero; }
    void CapsuleColliderSetHeight(CapsuleCollider&, float) override { }
    ScriptingObject* ConvertContactToMono(Collision*) override { return nullptr; }
    int GetColliderMaterialInstanceID(Collider&) override { return 0; }
    int GetColliderSharedMeshInstanceID(MeshCollider&) override { return 0; }
    void SetUpSkinnedBuffersOnSkinnedCloth(Velto::Cloth&, void*, void*, void*, unsigned, bool) override { }
    void ReleaseHeightField(void*) override { }
    void* CreateNxHeightField(void*) override { return nullptr; }
    void DeleteMemoryStream(PhysicsModuleStream*) override { }

private:
    PhysicsModuleMesh* Next()
    {
        ++m_Made;
        return reinterpret_cast<PhysicsModuleMesh*>(static_cast<uintptr_t>(0x1000 * m_Made));
    }

    IPhysics* m_Previous;
    int m_Made = 0;
};
