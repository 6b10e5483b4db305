#pragma once

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class Mesh;
class MeshGeometryData;
class MeshRenderer;
class ParticleSystem;
class UserListNode;
class SkinnedMeshRenderer;

enum ParticleSystemShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeSingleSidedEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeMax = 14
};

enum ParticleSystemMeshPlacement
{
    kMeshPlacementVertex = 0,
    kMeshPlacementEdge = 1,
    kMeshPlacementTriangle = 2
};

// One triangle a mesh shape can start particles on; the table is kept largest first.
struct MeshTriangleData
{
    ColorRGBA32 color;
    float area;
    std::uint16_t indices[3];
};

// Where on the emitter's shape particles start and which way they leave: one of the volumes,
// surfaces and outlines, or a mesh. Particles of a mesh shape without a usable mesh keep the
// initial module's values.
class ShapeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ShapeModule"; }
    ShapeModule()
        : ParticleSystemModule(true)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(meshRenderer, "m_MeshRenderer");
        transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(meshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(meshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(useMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(useMeshColors, "m_UseMeshColors");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        if (transfer.IsVersionSmallerOrEqual(1) && type == kShapeCone)
            randomDirection = true;
    }

    void CheckConsistency();
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    Rand& GetRandom() { return m_Random; }
    void AwakeFromLoad(ParticleSystem* system, const ParticleSystemReadOnlyState& readOnly);
    // Leaves the source mesh's list of users.
    void MainThreadCleanup();
    // Finds the source mesh of the shape type and its local bounds, joins its users and rebuilds
    // the triangle table.
    void UpdateCachedMesh();
    // The source mesh changed: the triangle table is built again.
    void DidModifyMeshData();
    // The source mesh is going away; the table stays until the next rebuild.
    void DidDeleteMesh(ParticleSystem* system);
    // Holds the source mesh's vertex data for one update or one emission; worldToLocal places a
    // skinned pose in the emitter's space.
    void AcquireMeshData(const Matrix4x4f& worldToLocal);
    void ReleaseMeshData();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const AABB& GetCachedMeshBounds() const { return m_CachedMeshBounds; }
    const dynamic_array<MeshTriangleData>& GetTriangles() const { return m_Triangles; }
    float GetTotalTriangleArea() const { return m_TotalTriangleArea; }
    // Places particles fromIndex .. count - 1, just started by the initial module.
    void Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, std::size_t fromIndex, float time,
        bool setAxis);
    // Replaces bounds by the shape's reach for particles travelling distances.x to distances.y.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, const Vector2f& distances) const;

    int type = kShapeCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    float arc = 360.0f;
    int placementMode = 0;
    PPtr<Mesh> mesh;
    PPtr<MeshRenderer> meshRenderer;
    PPtr<SkinnedMeshRenderer> skinnedMeshRenderer;
    int meshMaterialIndex = 0;
    float meshNormalOffset = 0.0f;
    bool useMeshMaterialIndex = false;
    bool useMeshColors = true;
    bool randomDirection = false;

private:
    // What a copy of the module never takes over: its owner, its link into a mesh's users and its
    // hold on shared vertex data (a copied hold would be released twice).
    struct MeshLink
    {
        MeshLink() = default;
        MeshLink(const MeshLink&) { }
        MeshLink& operator=(const MeshLink&) { return *this; }
        ~MeshLink();
        void Unlink();

        ParticleSystem* owner = nullptr;
        UserListNode* user = nullptr;
        MeshGeometryData* shared = nullptr;
    };

    void StartOnMesh(const ParticleSystemState& state, ParticleSystemParticles& particles,
        const Matrix4x4f& emitterMatrix, std::size_t fromIndex, bool setAxis);
    bool AppendSubMeshTriangles(const Mesh& mesh, int subMesh, ColorRGBA32 color);
    ColorRGBA32 SubMeshColor(int subMesh) const;
    // The mesh the shape type's source names now (and its local bounds when asked).
    Mesh* ResolveSourceMesh(AABB* bounds) const;
    void ForgetMesh();

    Rand m_Random;
    Mesh* m_CachedMesh = nullptr;
    AABB m_CachedMeshBounds = AABB::zero;
    dynamic_array<MeshTriangleData> m_Triangles { kMemParticles };
    float m_TotalTriangleArea = 0.0f;
    // The skinned source's skinning matrices relative to the emitter, while its data is held.
    dynamic_array<Matrix4x4f, 16> m_SkinPose { kMemParticles };
    MeshLink m_Link;
};
