#include "Modules/Animation/Binding/AvatarBindingConstant.h"

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cstring>

namespace VeltoEngine
{
namespace Animation
{
namespace
{
const int kObjectDestroyedEvent = 2;
// Marks a node that must be bound while the bones are being chosen.
Velto::Transform* const kBoneWanted = reinterpret_cast<Velto::Transform*>(~uintptr_t(0));

void ClearDestroyedBone(void* userData, Object* sender, int eventType)
{
    if (eventType != kObjectDestroyedEvent)
        return;
    AvatarBindingConstant* constant = static_cast<AvatarBindingConstant*>(userData);
    for (uint32_t i = 0; i < constant->skeletonBonesCount; ++i)
        if (constant->skeletonBones[i] == sender)
            constant->skeletonBones[i] = nullptr;
    for (uint32_t i = 0; i < constant->exposedTransformCount; ++i)
        if (constant->exposedTransforms[i].transform == sender)
            constant->exposedTransforms[i].transform = nullptr;
}

void WatchBoundTransform(Velto::Transform* transform, AvatarBindingConstant& constant)
{
    if (transform != nullptr && !transform->HasEvent(&ClearDestroyedBone, &constant))
        transform->AddEvent(&ClearDestroyedBone, &constant);
}

// The skeleton node a skinned mesh on the transform's game object is rooted at, or -1.
int SkinnedMeshRootNode(const Velto::Transform& transform, const kelvora::skeleton::Skeleton* skeleton)
{
    if (skeleton == nullptr || transform.GetGameObjectPtr() == nullptr)
        return -1;
    const SkinnedMeshRenderer* renderer = dynamic_cast<const SkinnedMeshRenderer*>(
        transform.GetGameObject().QueryComponentImplementation(kClassIDSkinnedMeshRenderer));
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetRootBoneNameHash() == 0)
        return -1;
    return kelvora::skeleton::SkeletonFindNode(skeleton, mesh->GetRootBoneNameHash());
}
} // namespace

void GenerateTransformBindingMapRecursive(Velto::Transform& transform, const kelvora::crc32& crc, BoundTransforms& map,
    const kelvora::animation::AvatarConstant* avatar, bool useSkeletonIds)
{
    const uint32_t pathHash = crc.checksum();
    int skeletonIndex = -1;
    // The empty avatar an Animator without one stands in with has no skeleton.
    if (avatar != nullptr && useSkeletonIds && !avatar->m_AvatarSkeleton.IsNull())
        skeletonIndex = kelvora::skeleton::SkeletonFindNode(avatar->m_AvatarSkeleton.Get(), pathHash);
    else if (avatar != nullptr && !useSkeletonIds)
        skeletonIndex = SkeletonFindNodeIndexByNameID(avatar, pathHash);
    map.push_back(BoundTransform { pathHash, &transform, skeletonIndex });
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Velto::Transform& child = transform.GetChild(i);
        kelvora::crc32 childCrc = crc;
        if (!childCrc.IsFresh())
            childCrc.process_block("/", "/" + 1);
        const char* name = child.GetName();
        childCrc.process_block(name, name + std::strlen(name));
        GenerateTransformBindingMapRecursive(child, childCrc, map, avatar, useSkeletonIds);
    }
}

int FindTransformBindingIndexByBindingHash(const BoundTransforms& map, uint32_t pathHash)
{
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i].pathHash == pathHash)
            return static_cast<int>(i);
    return -1;
}

int FindTransformBindingIndexBySkeletonIndex(const BoundTransforms& map, int skeletonIndex)
{
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i].skeletonIndex == skeletonIndex)
            return static_cast<int>(i);
    return -1;
}

int SkeletonFindNodeIndexByNameID(const kelvora::animation::AvatarConstant* avatar, uint32_t id)
{
    if (avatar == nullptr || avatar->m_SkeletonNameIDArray.IsNull())
        return -1;
    const uint32_t* ids = avatar->m_SkeletonNameIDArray.Get();
    for (uint32_t i = 0; i < avatar->m_SkeletonNameIDCount; ++i)
        if (ids[i] == id)
            return static_cast<int>(i);
    return -1;
}

AvatarBindingConstant* CreateAvatarBindingConstant(
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar, kelvora::memory::Allocator& allocator)
{
    BoundTransforms map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, kelvora::crc32(), map, avatar, true);

    AvatarBindingConstant* constant = allocator.Construct<AvatarBindingConstant>();
    if (constant == nullptr)
        return nullptr;
    const kelvora::skeleton::Skeleton* skeleton
        = avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
    const uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
    constant->rootGameObjectInstanceID = root.GetGameObjectPtr() != nullptr ? root.GetGameObject().GetInstanceID() : 0;
    if (count != 0)
    {
        constant->skeletonBones = allocator.ConstructArray<Velto::Transform*>(count, nullptr);
        constant->skeletonPose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
        if (constant->skeletonBones == nullptr || constant->skeletonPose == nullptr)
        {
            DestroyAvatarBindingConstant(constant, allocator);
            return nullptr;
        }
        constant->skeletonBonesCount = count;
    }

    // The hips' chain up to the skeleton root and every human bone are what the humanoid drives.
    if (count != 0 && avatar->isHuman() && avatar->m_HumanSkeletonIndexCount != 0)
    {
        const kelvora::human::Human* human = avatar->m_Human.Get();
        const int32_t* humanToAvatar = avatar->m_HumanSkeletonIndexArray.Get();
        const int hipsNode = human->m_HumanBoneIndex[0];
        const int hips
            = hipsNode >= 0 && uint32_t(hipsNode) < avatar->m_HumanSkeletonIndexCount ? humanToAvatar[hipsNode] : -1;
        for (int node = hips; node >= 0 && uint32_t(node) < count; node = skeleton->m_Node[node].m_ParentId)
            constant->skeletonBones[node] = kBoneWanted;
        for (uint32_t i = 0; i < avatar->m_HumanSkeletonIndexCount; ++i)
        {
            const int node = humanToAvatar[i];
            if (node >= 0 && uint32_t(node) < count)
                constant->skeletonBones[node] = kBoneWanted;
        }
    }
    for (const BoundTransform& entry : map)
    {
        if (entry.skeletonIndex < 0 || constant->skeletonBones[entry.skeletonIndex] != kBoneWanted)
            continue;
        constant->skeletonBones[entry.skeletonIndex] = entry.transform;
        constant->transformChangedMask = 3;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (constant->skeletonBones[i] == kBoneWanted)
            constant->skeletonBones[i] = nullptr;

    if (constant->skeletonPose != nullptr)
        GetHumanTransformPropertyValues(*constant, *constant->skeletonPose);
    for (uint32_t i = 0; i < count; ++i)
        WatchBoundTransform(constant->skeletonBones[i], *constant);
    return constant;
}

AvatarBindingConstant* CreateAvatarBindingConstantOpt(
    Velto::Transform& root, const kelvora::animation::AvatarConstant* avatar, kelvora::memory::Allocator& allocator)
{
    // The flattened children are found by their names, not by their paths.
    BoundTransforms map(kMemTempAlloc);
    GenerateTransformBindingMapRecursive(root, kelvora::crc32(), map, avatar, false);
    const kelvora::skeleton::Skeleton* skeleton
        = avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;

    dynamic_array<ExposedTransform> exposed(kMemTempAlloc);
    for (const BoundTransform& entry : map)
    {
        if (entry.transform->GetParent() != &root)
            continue;
        ExposedTransform record { entry.transform, entry.skeletonIndex, entry.skeletonIndex };
        const int meshRoot = SkinnedMeshRootNode(*entry.transform, skeleton);
        if (meshRoot != -1)
            record.skeletonIndexForUpdateTransform = meshRoot;
        if (record.skeletonIndexForUpdateTransform != -1)
            exposed.push_back(record);
    }

    AvatarBindingConstant* constant = allocator.Construct<AvatarBindingConstant>();
    if (constant == nullptr)
        return nullptr;
    if (!exposed.empty())
    {
        constant->exposedTransforms = allocator.ConstructArray<ExposedTransform>(exposed.size(), ExposedTransform());
        if (constant->exposedTransforms == nullptr)
        {
            DestroyAvatarBindingConstant(constant, allocator);
            return nullptr;
        }
        std::copy(exposed.begin(), exposed.end(), constant->exposedTransforms);
        constant->exposedTransformCount = uint32_t(exposed.size());
    }
    for (uint32_t i = 0; i < constant->exposedTransformCount; ++i)
        WatchBoundTransform(constant->exposedTransforms[i].transform, *constant);
    return constant;
}

void DestroyAvatarBindingConstant(AvatarBindingConstant* constant, kelvora::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    for (uint32_t i = 0; i < constant->skeletonBonesCount; ++i)
        if (constant->skeletonBones[i] != nullptr)
            constant->skeletonBones[i]->RemoveEvent(&ClearDestroyedBone, constant);
    for (uint32_t i = 0; i < constant->exposedTransformCount; ++i)
        if (constant->exposedTransforms[i].transform != nullptr)
            constant->exposedTransforms[i].transform->RemoveEvent(&ClearDestroyedBone, constant);
    allocator.Deallocate(constant->skeletonBones);
    allocator.Deallocate(constant->exposedTransforms);
    kelvora::skeleton::DestroySkeletonPose(constant->skeletonPose, allocator);
    constant->~AvatarBindingConstant();
    allocator.Deallocate(constant);
}

void GetHumanTransformPropertyValues(const AvatarBindingConstant& constant, kelvora::skeleton::SkeletonPose& pose)
{
    math::trsX* nodes = pose.m_X.Get();
    const uint32_t count = constant.skeletonBonesCount < pose.m_Count ? constant.skeletonBonesCount : pose.m_Count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Velto::Transform* bone = constant.skeletonBones[i];
        if (bone == nullptr)
            continue;
        nodes[i].t = AvatarFloat4(bone->GetLocalPosition(), 0.0f);
        nodes[i].q = AvatarFloat4(bone->GetLocalRotation());
    }
}

void SetHumanTransformPropertyValues(
    const AvatarBindingConstant& constant, const kelvora::skeleton::SkeletonPose& pose, bool skipRoot)
{
    const math::trsX* nodes = pose.m_X.Get();
    const uint32_t count = constant.skeletonBonesCount < pose.m_Count ? constant.skeletonBonesCount : pose.m_Count;
    for (uint32_t i = skipRoot ? 1 : 0; i < count; ++i)
    {
        Velto::Transform* bone = constant.skeletonBones[i];
        if (bone == nullptr)
            continue;
        bone->SetLocalPositionOnCompareWithoutNotification(AvatarVector3(nodes[i].t));
        bone->SetLocalRotationOnCompareWithoutNotification(AvatarQuaternion(math::normalize(nodes[i].q)));
    }
}
} // namespace Animation
} // namespace VeltoEngine
