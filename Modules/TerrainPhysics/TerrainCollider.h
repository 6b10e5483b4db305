#pragma once

#include "Modules/Physics/Collider.h"
#include "Modules/Terrain/Heightmap.h"

#include <vector>

class TerrainData;

// Makes a terrain solid: one kit height-field shape from the terrain data's height map and, while
// the world plays, the box, sphere and capsule colliders of its tree prototypes' prefabs, grouped
// into static actors by a square grid over the terrain. Only the transform's position counts:
// terrains are never rotated or scaled.
class TerrainCollider : public Collider, public HeightmapUser
{
    DECLARE_OBJECT_CLASS(TerrainCollider, Collider)

    TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TerrainCollider() override;

    static void InitializeClass();
    static void CleanupClass() { }
    static void RegisterMessageHandlers();

    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool SupportsTrigger() const override { return false; }
    void SetIsTrigger(bool trigger) override;
    bool GetIsTrigger() const override { return false; }
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override { }
    void Cleanup() override;
    void TransformChanged(int flags) override;
    void FetchPoseFromTransform() override;
    bool GetRaycastTexcoord(const Vector2f& barycentric, const Vector3f& point, unsigned triangleIndex, int channel,
        Vector2f& out) const override;

    void SetTerrainData(PPtr<TerrainData> data);
    TerrainData* GetTerrainData() const;
    void SetEnableTreeColliders(bool enable) { m_EnableTreeColliders = enable; }
    // 256 (the terrain data goes): the shape goes with it; other flags change nothing here.
    void TerrainChanged(int flags);
    void CleanupTreeColliders();
    void CreateTrees();
    const std::vector<physx::PxRigidStatic*>& GetTreeActors() const { return m_TreeActors; }

    void HeightFieldRebuilt() override { Create(nullptr); }
    void HeightmapGone() override;

private:
    void UnlinkHeightmap();

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders;
    Heightmap* m_LinkedHeightmap;
    std::vector<physx::PxRigidStatic*> m_TreeActors;
    Vector3f m_InverseSize;
};

// The tree grid's side for a number of trees: 64 trees to a cell.
int TreeColliderGridSize(size_t treeCount);

void RegisterClass_TerrainCollider();

template<class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_EnableTreeColliders, "m_EnableTreeColliders");
}
