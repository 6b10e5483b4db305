#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/UniqueIDGenerator.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <vector>

class GfxBuffer;
class GfxDevice;
namespace Velto
{
class Cloth;
} // namespace Velto
class GPUSkinPoseBuffer;
class Mesh;
struct GeometryJobInstruction;
struct SkinMeshInfo;

// Draws a mesh deformed by bones and blend shapes. Once a frame the skinning pass deforms every
// visible one on the CPU, as a geometry job writing straight into the renderer's own vertex
// buffer, which its render nodes draw in place of the mesh's first stream.
class SkinnedMeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)

public:
    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    enum UpdateType
    {
        kUpdateCloth = 0,
        kUpdateSkinning = 1
    };
    // What a skinning record is prepared for.
    enum PrepareFlags
    {
        kPrepareKeepVertexBuffer = 1,
        kPrepareCPUOutput = 2,
        kPrepareAllowGPU = 8
    };

    // The frame's pass over the visible skinned renderers: the renderers without cloth for the
    // skinning type, those with cloth for the cloth type, whose skinned vertices go to the physics
    // module for its simulation. The processed list, when given, receives the renderers that got a
    // record.
    static void UpdateAllSkinnedMeshes(UpdateType type, dynamic_array<SkinnedMeshRenderer*>* processed);
    // After the cloth simulation: each renderer's simulated vertices go into its vertex buffer and
    // its bounds become the cloth's world bounds (one box per renderer, as the physics module
    // reads them from its cloth) seen from the actual root bone.
    static void UploadCloths(SkinnedMeshRenderer* const* renderers, const AABB* clothWorldBounds, size_t count);

    // Set by the game object's cloth component, which the physics module simulates; null without.
    void SetCloth(Velto::Cloth* cloth);
    Velto::Cloth* GetCloth() const { return m_Cloth; }
    // Skins a cloth renderer at once and hands the vertices to the physics module.
    void UpdateClothData();
    const dynamic_array<uint8_t>& GetCPUOutput() const { return m_CPUOutput; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    void BecameVisible();
    void BecameInvisible();
    bool IsVisibleSkinned() const { return m_VisibleNode.IsInList(); }
    bool NeedsSkinning() const { return m_NeedsSkinning; }

    // A skinning record for this frame's pose, or null when there is nothing to skin. Unless the
    // flags keep it, the vertex buffer is made or resized to fit first.
    SkinMeshInfo* PrepareSkin(unsigned flags);
    // Skins at once into the vertex buffer; false when there was no record.
    bool SkinMeshImmediate();
    // Ends the pending deformation of the vertex buffer, if any.
    void EndSkinningInstance();
    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    int GetBonesPerVertexCount() const;
    // One past the last weight above 0.0001 among the channels' weights.
    int GetValidBlendShapeWeightCount() const;

    // Device loss: the renderer's device buffers go, and come back at the next preparation.
    void UnloadFromGfxDevice();
    void ReloadToGfxDevice();

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const { return m_CachedMesh; }
    void SetBones(const std::vector<PPtr<Velto::Transform>>& bones);
    const std::vector<PPtr<Velto::Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Velto::Transform> root);
    PPtr<Velto::Transform> GetRootBone() const { return m_RootBone; }
    void SetQuality(int quality) { m_Quality = quality; }
    int GetQuality() const { return m_Quality; }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetLocalAABB(const AABB& bounds);
    void GetSkinnedMeshLocalAABB(AABB& bounds) const { bounds = m_AABB; }
    // An index at or past the mesh's channel count is refused with an error.
    void SetBlendShapeWeight(unsigned index, float weight);
    float GetBlendShapeWeight(unsigned index) const;
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    int GetBindposeCount() const;
    // The transform the mesh is skinned relative to: the root bone, else the renderer's own.
    Velto::Transform* GetActualRootBone() const;
    // rootInverse x pose x bindpose per bone (missing bones pose at the identity); false when the
    // renderer has fewer bones than bind poses.
    bool CalculateSkinningMatrices(const Matrix4x4f& rootInverse, Matrix4x4f* out, int count) const;

    // The mesh as drawn now, relative to the renderer's own transform, written into the target:
    // the skinned first stream, the source's other streams, indices and sub-meshes, no bone
    // weights. Baking into the renderer's own mesh is refused, since it would be read while written.
    void BakeMesh(Mesh& target);

    void DidDeleteMesh();
    // The mesh's data changed: a mismatch it had may be mended (or another one made), so it is
    // reported afresh.
    void DidModifyMesh();

    // ---- Optimised skeleton (SkinnedMeshRendererAnimator.cpp): a renderer without bones whose
    // Animator keeps the skeleton pose skins from that pose. No bones and some bind poses.
    bool IsOptimized() const;
    // The nearest Animator on this game object or above, once its skeleton answered for the mesh's
    // bones; null otherwise. Bound on first need, dropped when the Animator or the mesh changes.
    Velto::Component* GetAnimator();
    const dynamic_array<uint16_t>& GetOptBones();

private:
    void CreateCachedAnimatorBinding();
    void ClearCachedAnimatorBinding();
    static void AnimatorModifiedCallback(void* userData, Object* sender, int eventType);
    // Fills count matrices from the Animator's pose: skinning matrices (relative to the root bone,
    // times the bind poses), or the bones' global poses. False without a binding or the module.
    bool CalculateOptimizedMatrices(Matrix4x4f* out, int count, bool globalPose);

    void UpdateCachedMesh();
    void UpdateVisibleSkinnedMeshQueue(bool active);
    bool CalculateAnimatedPoses(Matrix4x4f* poses, int count) const;
    // The box around each bone's cached vertex bounds carried by its pose.
    bool CalculateBoneBasedBounds(const Matrix4x4f* poses, int count, MinMaxAABB& out) const;
    // Bone-based bounds of the current pose, every pose first multiplied by root when given.
    bool CalculateBoundsFromBones(const Matrix4x4f* root, MinMaxAABB& out) const;
    void SkinMesh(
        SkinMeshInfo* info, bool lastGPU, GfxDevice& device, GeometryJobInstruction* instructions, unsigned& count);
    // The record's output handed to the physics module's cloth; readBack as the module asks.
    void HandVerticesToCloth(const SkinMeshInfo& info, bool readBack);
    void DeleteDeviceBuffers();

    int m_Quality;
    bool m_UpdateWhenOffscreen;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Velto::Transform>> m_Bones;
    dynamic_array<float> m_BlendShapeWeights;
    PPtr<Velto::Transform> m_RootBone;
    AABB m_AABB;
    bool m_DirtyAABB;
    Mesh* m_CachedMesh;
    int m_BlendShapeChannelCount;
    UserListNode m_MeshNode;
    ListNode<SkinnedMeshRenderer> m_VisibleNode;
    GfxBuffer* m_VertexBuffer;
    GPUSkinPoseBuffer* m_GPUPoseBuffer;
    UniqueSmallID m_SkinningInstance;
    unsigned m_MeshChannels;
    // Seen by a camera: set by "OnBecameVisible", cleared by "OnBecameInvisible".
    bool m_SeenByCamera;
    bool m_NeedsSkinning;
    Velto::Cloth* m_Cloth;
    // Skinned vertices kept in memory for the cloth, which simulates them in place.
    dynamic_array<uint8_t> m_CPUOutput;
    // The optimised skeleton binding: the Animator watched (bound once the bone indices are known),
    // its skeleton node of each bone and of the root bone.
    Velto::Component* m_CachedAnimator = nullptr;
    dynamic_array<uint16_t> m_OptBoneIndices { kMemRenderer };
    uint32_t m_OptRootBoneIndex = 0;
    bool m_AnimatorBindingTried = false;
    // The mesh and bind-pose count last reported as "Bone influences do not match bones.", so a
    // renderer whose mesh stays wrong says so once rather than every frame; null after any change.
    const Mesh* m_ReportedBoneMismatchMesh = nullptr;
    int m_ReportedBoneMismatchBones = 0;
};

void RegisterClass_SkinnedMeshRenderer();

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 0x800);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 0x800);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}
