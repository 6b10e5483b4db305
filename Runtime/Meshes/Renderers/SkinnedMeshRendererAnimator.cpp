#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Skinning/AnimatorSkinMatrices.h"
#include "Runtime/Meshes/Skinning/CalculateSkinMatricesTask.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"

// A skinned mesh whose bones an optimised hierarchy removed skins from the skeleton pose its
// Animator keeps: the mesh's bone and root-bone path hashes become skeleton nodes once, and each
// frame the animation module computes the matrices from the pose.
namespace
{
const int kSkinnedAnimatorDestroyed = 2;
const int kSkinnedAnimatorModified = 3;

Velto::Component* NearestAnimator(Velto::Transform* transform)
{
    for (; transform != nullptr; transform = transform->GetParent())
        if (Velto::Component* animator = transform->GetGameObject().QueryComponentImplementation(kClassIDAnimator))
            return animator;
    return nullptr;
}

void RunSkinMatricesTask(void* task)
{
    gCalculateAnimatorSkinMatricesFunc(static_cast<CalculateSkinMatricesTask*>(task));
}
} // namespace

bool SkinnedMeshRenderer::IsOptimized() const
{
    return m_Bones.empty() && GetBindposeCount() > 0;
}

void SkinnedMeshRenderer::AnimatorModifiedCallback(void* userData, Object*, int eventType)
{
    if (eventType == kSkinnedAnimatorModified || eventType == kSkinnedAnimatorDestroyed)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::ClearCachedAnimatorBinding()
{
    if (m_CachedAnimator != nullptr)
    {
        if (IAnimation* animation = GetIAnimation())
            SyncFence(animation->GetReadWriteGlobalSpaceSkeletonPoseFence(m_CachedAnimator));
        m_CachedAnimator->RemoveEvent(&SkinnedMeshRenderer::AnimatorModifiedCallback, this);
    }
    m_CachedAnimator = nullptr;
    m_OptBoneIndices.clear();
    m_OptRootBoneIndex = 0;
    m_AnimatorBindingTried = false;
}

void SkinnedMeshRenderer::CreateCachedAnimatorBinding()
{
    ClearCachedAnimatorBinding();
    m_AnimatorBindingTried = true;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetBindposes().size())
    {
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, mesh->GetInstanceID(), "Bones do not match bindpose.");
        return;
    }
    IAnimation* animation = GetIAnimation();
    Velto::Transform* own = GetTransform();
    Velto::Component* animator = NearestAnimator(own);
    if (animation == nullptr || animator == nullptr || own == nullptr)
        return;
    // Watched even when its skeleton does not answer yet: optimising or rebinding it tells the
    // renderer to try again.
    m_CachedAnimator = animator;
    animator->AddEvent(&SkinnedMeshRenderer::AnimatorModifiedCallback, this);

    unsigned short root = 0;
    if (&animator->GetGameObject() != &GetGameObject())
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            const VeltoStr path = CalculateTransformPath(*own, animator->GetGameObject().QueryComponentTransform());
            rootHash = CRCDone(CRCFeed(CRCBegin(), path.c_str(), path.size()));
        }
        if (rootHash == 0 || !animation->PathHashesToIndices(*animator, &rootHash, 1, &root))
            return;
    }
    m_OptBoneIndices.resize_initialized(hashes.size(), 0);
    if (!hashes.empty()
        && !animation->PathHashesToIndices(
            *animator, hashes.data(), static_cast<unsigned>(hashes.size()), m_OptBoneIndices.data()))
    {
        m_OptBoneIndices.clear();
        return;
    }
    m_OptRootBoneIndex = root;
}

Velto::Component* SkinnedMeshRenderer::GetAnimator()
{
    if (!m_AnimatorBindingTried)
        CreateCachedAnimatorBinding();
    return m_OptBoneIndices.empty() ? nullptr : m_CachedAnimator;
}

const dynamic_array<uint16_t>& SkinnedMeshRenderer::GetOptBones()
{
    if (!m_AnimatorBindingTried)
        CreateCachedAnimatorBinding();
    return m_OptBoneIndices;
}

bool SkinnedMeshRenderer::CalculateOptimizedMatrices(Matrix4x4f* out, int count, bool globalPose)
{
    IAnimation* animation = GetIAnimation();
    Velto::Component* animator = GetAnimator();
    if (animation == nullptr || animator == nullptr || gCalculateAnimatorSkinMatricesFunc == nullptr || count <= 0
        || static_cast<size_t>(count) > m_OptBoneIndices.size() || m_CachedMesh == nullptr)
        return false;
    CalculateSkinMatricesTask* task = VELTO_NEW(CalculateSkinMatricesTask, kMemTempJobAlloc)();
    task->m_Animator = animator;
    task->m_BoneIndices = m_OptBoneIndices.data();
    task->m_RootBoneIndex = m_OptRootBoneIndex;
    task->m_BoneCount = static_cast<uint32_t>(count);
    task->m_SharedMeshData = m_CachedMesh->AcquireSharedMeshData();
    task->m_OutputGlobalPose = globalPose;
    task->m_OutMatrices = out;
    // The Animator waits on its fence before it changes the pose, so the task joins it.
    JobFence& poseFence = animation->GetReadWriteGlobalSpaceSkeletonPoseFence(animator);
    JobFence skinFence;
    ScheduleJobDependsInternal(skinFence, &RunSkinMatricesTask, task, poseFence);
    poseFence = skinFence;
    SyncFence(poseFence);
    return true;
}
