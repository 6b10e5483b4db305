#include "Modules/Animation/Avatar/AvatarBuilder.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"

#include <cmath>
#include <cstring>

using kelvora::skeleton::Skeleton;
using kelvora::skeleton::SkeletonPose;
using Velto::Transform;

namespace
{
const size_t kBuilderBlockSize = 30720;
const float kDegreesToRadians = 0.017453292f;

const HumanBone* FindHumanBoneByHumanName(const HumanDescription& description, const VeltoStr& humanName)
{
    for (const HumanBone& bone : description.m_HumanBones)
        if (bone.m_HumanName == humanName)
            return &bone;
    return nullptr;
}

bool IsHumanBoneName(const HumanDescription& description, const VeltoStr& boneName)
{
    for (const HumanBone& bone : description.m_HumanBones)
        if (bone.m_BoneName == boneName)
            return true;
    return false;
}

int FindNamedTransformIndex(const AvatarBuilder::NamedTransforms& transforms, const VeltoStr& name, size_t from = 0)
{
    for (size_t i = from; i < transforms.size(); ++i)
        if (transforms[i].m_Name == name)
            return static_cast<int>(i);
    return -1;
}

int FindTransformIndex(const AvatarBuilder::NamedTransforms& transforms, const Transform* transform)
{
    for (size_t i = 0; i < transforms.size(); ++i)
        if (transforms[i].m_Transform == transform)
            return static_cast<int>(i);
    return -1;
}

bool NamesAllow(const AvatarBuilder::Names& names, const char* name)
{
    if (names.empty())
        return true;
    for (const VeltoStr& allowed : names)
        if (std::strcmp(allowed.c_str(), name) == 0)
            return true;
    return false;
}

void AppendChildren(Transform& transform, const VeltoStr& path, AvatarBuilder::NamedTransforms& transforms,
    const AvatarBuilder::Names& names)
{
    if (NamesAllow(names, transform.GetName()))
        transforms.push_back(AvatarBuilder::NamedTransform { transform.GetName(), path, &transform });
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        VeltoStr childPath = path;
        Velto::AppendTransformPath(childPath, child.GetName());
        AppendChildren(child, childPath, transforms, names);
    }
}

void SetNode(math::trsX& node, const SkeletonBone& bone)
{
    node = math::trsX(
        AvatarFloat4(bone.m_Position, 0.0f), AvatarFloat4(bone.m_Rotation), AvatarFloat4(bone.m_Scale, 1.0f));
}

void SetLimit(const Skeleton& skeleton, int node, const SkeletonBoneLimit& limit)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        return;
    const int axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    if (axes < 0 || uint32_t(axes) >= skeleton.m_AxesCount)
        return;
    math::Limit& out = skeleton.m_AxesArray[uint32_t(axes)].m_Limit;
    out.m_Min = AvatarFloat4(limit.m_Min, 0.0f) * math::_float1(kDegreesToRadians);
    out.m_Max = AvatarFloat4(limit.m_Max, 0.0f) * math::_float1(kDegreesToRadians);
}

// Node i of the avatar gets the human bone id of every description entry of that group that names it.
template<class Group>
bool MarkGroup(
    const HumanDescription& description, const AvatarBuilder::NamedTransforms& transforms, std::vector<int>& group)
{
    bool any = false;
    for (int b = 0; b < Group::GetBoneCount(); ++b)
    {
        const HumanBone* bone = FindHumanBoneByHumanName(description, Group::GetBoneName(b));
        if (bone == nullptr)
            continue;
        for (size_t i = 0; i < transforms.size(); ++i)
            if (transforms[i].m_Name == bone->m_BoneName)
            {
                group[i] = b;
                any = true;
            }
    }
    return any;
}

template<class Group>
void ApplyGroupLimits(const HumanDescription& description, const Skeleton& skeleton, const int32_t* boneIndex)
{
    for (int b = 0; b < Group::GetBoneCount(); ++b)
    {
        const HumanBone* bone = FindHumanBoneByHumanName(description, Group::GetBoneName(b));
        if (bone != nullptr && bone->m_Limit.m_Modified)
            SetLimit(skeleton, boneIndex[b], bone->m_Limit);
    }
}

// The human model laid over the avatar skeleton: every node that plays a human bone and its
// ancestors up to the hips, under a root standing for the hips' parent.
kelvora::human::Human* BuildHuman(const HumanDescription& description, const AvatarBuilder::NamedTransforms& transforms,
    const Skeleton& avatarSkeleton, const SkeletonPose& global, kelvora::memory::Allocator& allocator)
{
    const size_t count = transforms.size();
    std::vector<int> body(count, -1), left(count, -1), right(count, -1);
    MarkGroup<HumanTrait::Body>(description, transforms, body);
    const bool hasLeftHand = MarkGroup<HumanTrait::LeftFinger>(description, transforms, left);
    const bool hasRightHand = MarkGroup<HumanTrait::RightFinger>(description, transforms, right);

    int hips = -1;
    for (size_t i = 0; i < count; ++i)
        if (body[i] == 0)
            hips = static_cast<int>(i);
    std::vector<bool> marked(count, false);
    int markedCount = 0;
    int axesCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (body[i] == -1 && left[i] == -1 && right[i] == -1)
            continue;
        ++axesCount;
        for (int node = static_cast<int>(i); node >= 0; node = avatarSkeleton.m_Node[uint32_t(node)].m_ParentId)
        {
            if (!marked[size_t(node)])
            {
                marked[size_t(node)] = true;
                ++markedCount;
            }
            if (node == hips)
                break;
        }
    }

    Skeleton* humanSkeleton = kelvora::skeleton::CreateSkeleton(markedCount + 1, axesCount, allocator);
    if (humanSkeleton == nullptr || hips < 0)
        return nullptr;
    const int hipsParent = avatarSkeleton.m_Node[uint32_t(hips)].m_ParentId;
    humanSkeleton->m_ID[0] = hipsParent >= 0 ? avatarSkeleton.m_ID[uint32_t(hipsParent)] : 0;
    humanSkeleton->m_Node[0].m_ParentId = -1;
    humanSkeleton->m_Node[0].m_AxesId = -1;
    int next = 1;
    int axes = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!marked[i])
            continue;
        humanSkeleton->m_ID[uint32_t(next)] = avatarSkeleton.m_ID[uint32_t(i)];
        const int parent = avatarSkeleton.m_Node[uint32_t(i)].m_ParentId;
        humanSkeleton->m_Node[uint32_t(next)].m_ParentId = parent >= 0
            ? kelvora::skeleton::SkeletonFindNode(humanSkeleton, avatarSkeleton.m_ID[uint32_t(parent)])
            : -1;
        const bool mapped = body[i] != -1 || left[i] != -1 || right[i] != -1;
        humanSkeleton->m_Node[uint32_t(next)].m_AxesId = mapped ? axes++ : -1;
        ++next;
    }

    SkeletonPose* humanDefault = kelvora::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, allocator);
    kelvora::human::Human* human
        = kelvora::human::CreateHuman(humanSkeleton, humanDefault, 0, static_cast<uint32_t>(axesCount), allocator);
    if (human == nullptr)
        return nullptr;
    if (hasLeftHand)
    {
        human->m_LeftHand.Set(kelvora::hand::CreateHand(allocator));
        human->m_HasLeftHand = !human->m_LeftHand.IsNull();
    }
    if (hasRightHand)
    {
        human->m_RightHand.Set(kelvora::hand::CreateHand(allocator));
        human->m_HasRightHand = !human->m_RightHand.IsNull();
    }
    for (size_t i = 0; i < count; ++i)
    {
        const int node = kelvora::skeleton::SkeletonFindNode(humanSkeleton, avatarSkeleton.m_ID[uint32_t(i)]);
        if (body[i] != -1)
            human->m_HumanBoneIndex[body[i]] = node;
        if (left[i] != -1 && human->m_HasLeftHand)
            human->m_LeftHand->m_HandBoneIndex[left[i]] = node;
        if (right[i] != -1 && human->m_HasRightHand)
            human->m_RightHand->m_HandBoneIndex[right[i]] = node;
    }
    human->m_ArmTwist = description.m_ArmTwist;
    human->m_ForeArmTwist = description.m_ForeArmTwist;
    human->m_UpperLegTwist = description.m_UpperLegTwist;
    human->m_LegTwist = description.m_LegTwist;
    human->m_ArmStretch = description.m_ArmStretch;
    human->m_LegStretch = description.m_LegStretch;
    human->m_FeetSpacing = description.m_FeetSpacing;
    human->m_HasTDoF = description.m_HasTDoF;

    SkeletonPose* humanGlobal = kelvora::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, allocator);
    if (humanGlobal == nullptr)
        return nullptr;
    kelvora::skeleton::SkeletonPoseCopy(&avatarSkeleton, &global, humanSkeleton, humanGlobal);
    humanGlobal->m_X[0] = math::trsX();
    kelvora::human::HumanAdjustMass(human);
    kelvora::human::HumanSetupAxes(human, humanGlobal);
    kelvora::human::HumanSetupCollider(human, humanGlobal);
    if (human->m_HasLeftHand)
        kelvora::hand::HandSetupAxes(human->m_LeftHand.Get(), humanGlobal, humanSkeleton, true);
    if (human->m_HasRightHand)
        kelvora::hand::HandSetupAxes(human->m_RightHand.Get(), humanGlobal, humanSkeleton, false);

    ApplyGroupLimits<HumanTrait::Body>(description, *humanSkeleton, human->m_HumanBoneIndex);
    if (human->m_HasLeftHand)
        ApplyGroupLimits<HumanTrait::LeftFinger>(description, *humanSkeleton, human->m_LeftHand->m_HandBoneIndex);
    if (human->m_HasRightHand)
        ApplyGroupLimits<HumanTrait::RightFinger>(description, *humanSkeleton, human->m_RightHand->m_HandBoneIndex);
    return human;
}

// The chain from the top node down to the root-motion node, one node per link.
Skeleton* BuildRootMotionSkeleton(
    const Skeleton& avatarSkeleton, int rootMotionIndex, kelvora::memory::Allocator& allocator)
{
    std::vector<bool> marked(avatarSkeleton.m_Count, false);
    int markedCount = 0;
    for (int node = rootMotionIndex; node >= 0; node = avatarSkeleton.m_Node[uint32_t(node)].m_ParentId)
    {
        marked[size_t(node)] = true;
        ++markedCount;
    }
    Skeleton* skeleton = kelvora::skeleton::CreateSkeleton(markedCount, 0, allocator);
    if (skeleton == nullptr)
        return nullptr;
    int k = 0;
    for (uint32_t i = 0; i < avatarSkeleton.m_Count; ++i)
    {
        if (!marked[i])
            continue;
        skeleton->m_ID[uint32_t(k)] = avatarSkeleton.m_ID[i];
        skeleton->m_Node[uint32_t(k)].m_ParentId = k - 1;
        skeleton->m_Node[uint32_t(k)].m_AxesId = -1;
        ++k;
    }
    return skeleton;
}
} // namespace

void AvatarBuilder::GetAllChildren(Transform& root, NamedTransforms& transforms, const Names& names)
{
    AppendChildren(root, Velto::CalculateTransformPath(root, &root.GetRoot()), transforms, names);
}

void AvatarBuilder::GetAllParent(
    Transform& transform, NamedTransforms& transforms, const Names& names, bool includeSelf)
{
    std::vector<Transform*> chain;
    for (Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
        chain.push_back(parent);
    Transform& top = transform.GetRoot();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (NamesAllow(names, (*it)->GetName()))
            transforms.push_back(NamedTransform { (*it)->GetName(), Velto::CalculateTransformPath(**it, &top), *it });
    if (includeSelf && NamesAllow(names, transform.GetName()))
        transforms.push_back(
            NamedTransform { transform.GetName(), Velto::CalculateTransformPath(transform, &top), &transform });
}

bool AvatarBuilder::RemoveAllNoneHumanLeaf(NamedTransforms& transforms, const HumanDescription& description)
{
    bool erased = false;
    for (size_t i = 0; i < transforms.size();)
    {
        const Transform& transform = *transforms[i].m_Transform;
        bool leaf = true;
        for (int c = 0; c < transform.GetChildrenCount() && leaf; ++c)
            leaf = FindNamedTransformIndex(transforms, transform.GetChild(c).GetName()) == -1;
        if (leaf && !IsHumanBoneName(description, transforms[i].m_Name))
        {
            transforms.erase(transforms.begin() + std::ptrdiff_t(i));
            erased = true;
        }
        else
            ++i;
    }
    return erased;
}

Transform* AvatarBuilder::GetTransform(
    int boneId, const HumanDescription& description, const NamedTransforms& transforms, const Names& boneNames)
{
    if (boneId < 0 || size_t(boneId) >= boneNames.size())
        return nullptr;
    const HumanBone* bone = FindHumanBoneByHumanName(description, boneNames[size_t(boneId)]);
    if (bone == nullptr)
        return nullptr;
    const int index = FindNamedTransformIndex(transforms, bone->m_BoneName);
    return index >= 0 ? transforms[size_t(index)].m_Transform : nullptr;
}

Transform* AvatarBuilder::GetHipsNode(const HumanDescription& description, const NamedTransforms& transforms)
{
    const Names hips(1, HumanTrait::Body::GetBoneName(0));
    return GetTransform(0, description, transforms, hips);
}

Transform* AvatarBuilder::GetRootMotionNode(const HumanDescription& description, const NamedTransforms& transforms)
{
    const int index = FindNamedTransformIndex(transforms, description.m_RootMotionBoneName);
    return index >= 0 ? transforms[size_t(index)].m_Transform : nullptr;
}

void AvatarBuilder::ReadFromLocalTransformToSkeletonPose(SkeletonPose& pose, const NamedTransforms& transforms)
{
    for (uint32_t i = 0; i < pose.m_Count && i < transforms.size(); ++i)
    {
        const Transform& transform = *transforms[i].m_Transform;
        pose.m_X[i] = math::trsX(AvatarFloat4(transform.GetLocalPosition(), 0.0f),
            AvatarFloat4(transform.GetLocalRotation()), AvatarFloat4(transform.GetLocalScale(), 1.0f));
    }
}

bool AvatarBuilder::IsValidHumanDescription(const HumanDescription& description, VeltoStr& error)
{
    for (int b = 0; b < HumanTrait::Body::GetBoneCount(); ++b)
    {
        const VeltoStr name = HumanTrait::Body::GetBoneName(b);
        if (HumanTrait::RequiredBone(b) && FindHumanBoneByHumanName(description, name) == nullptr)
        {
            error = Format("Required human bone '%s' not found", name.c_str());
            return false;
        }
    }
    const std::vector<HumanBone>& bones = description.m_HumanBones;
    for (size_t j = 0; j < bones.size(); ++j)
    {
        if (bones[j].m_BoneName.empty())
            continue;
        for (size_t later = j + 1; later < bones.size(); ++later)
            if (bones[later].m_HumanName == bones[j].m_HumanName)
            {
                error = Format("Found duplicate human bone '%s' with transform '%s' and '%s'",
                    bones[j].m_HumanName.c_str(), bones[later].m_BoneName.c_str(), bones[j].m_BoneName.c_str());
                return false;
            }
    }
    for (size_t k = 0; k < bones.size(); ++k)
    {
        if (bones[k].m_BoneName.empty())
            continue;
        for (size_t later = k + 1; later < bones.size(); ++later)
            if (bones[later].m_BoneName == bones[k].m_BoneName)
            {
                error = Format("Found duplicate transform '%s' for human bone '%s' and '%s'",
                    bones[k].m_BoneName.c_str(), bones[later].m_HumanName.c_str(), bones[k].m_HumanName.c_str());
                return false;
            }
    }
    return true;
}

bool AvatarBuilder::IsValidHuman(
    const HumanDescription& description, const NamedTransforms& transforms, const Transform* root, VeltoStr& error)
{
    for (int b = 0; b < HumanTrait::Body::GetBoneCount(); ++b)
    {
        if (!HumanTrait::RequiredBone(b))
            continue;
        const VeltoStr name = HumanTrait::Body::GetBoneName(b);
        const HumanBone* bone = FindHumanBoneByHumanName(description, name);
        if (bone == nullptr)
        {
            error = Format("Required human bone '%s' not found", name.c_str());
            return false;
        }
        if (FindNamedTransformIndex(transforms, bone->m_BoneName) == -1)
        {
            error = Format("Transform '%s' for human bone '%s' not found", bone->m_BoneName.c_str(), name.c_str());
            return false;
        }
    }

    Names boneNames;
    for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
        boneNames.push_back(HumanTrait::GetBoneNameOf(bone));
    if (const Transform* hips = GetTransform(0, description, transforms, boneNames))
    {
        const Transform* parent = hips->GetParent();
        if (parent == nullptr)
        {
            error = Format("Hips bone '%s' must have a parent", hips->GetName());
            return false;
        }
        if (FindNamedTransformIndex(transforms, parent->GetName()) == -1)
        {
            error
                = Format("Hips bone parent '%s' must be included in the HumanDescription Skeleton", parent->GetName());
            return false;
        }
    }

    for (int j = 0; j < HumanTrait::kBoneCount; ++j)
    {
        const Transform* transform = GetTransform(j, description, transforms, boneNames);
        if (transform == nullptr)
            continue;
        int ancestor = HumanTrait::GetParent(j);
        while (ancestor != -1 && !HumanTrait::RequiredBone(ancestor))
            ancestor = HumanTrait::GetParent(ancestor);
        if (ancestor == -1)
            continue;
        const Transform* ancestorTransform = GetTransform(ancestor, description, transforms, boneNames);
        if (ancestorTransform != nullptr && !Transform::IsChildOrSameTransform(transform, ancestorTransform))
        {
            error = Format(
                "Transform '%s' is not an ancestor of '%s'", ancestorTransform->GetName(), transform->GetName());
            return false;
        }
    }

    for (const NamedTransform& entry : transforms)
    {
        const Transform* parent = entry.m_Transform->GetParent();
        if (entry.m_Transform == root || parent == root || parent == nullptr)
            continue;
        if (FindTransformIndex(transforms, parent) == -1)
        {
            error = Format("Transform '%s' parent '%s' must be included in the HumanDescription Skeleton",
                entry.m_Transform->GetName(), parent->GetName());
            return false;
        }
    }
    return true;
}

VeltoStr AvatarBuilder::GenerateAvatarMap(Velto::GameObject& gameObject, NamedTransforms& transforms,
    const HumanDescription& description, AvatarType avatarType, bool useSkeletonNames)
{
    VeltoStr error;
    if (avatarType == kAvatarHuman && !IsValidHumanDescription(description, error))
        return error;
    Transform* root = gameObject.QueryComponentTransform();
    if (root == nullptr)
        return error;
    NamedTransforms all;
    GetAllChildren(*root, all, Names());
    if (avatarType == kAvatarHuman && GetHipsNode(description, all) == nullptr)
    {
        const HumanBone* hips = FindHumanBoneByHumanName(description, HumanTrait::Body::GetBoneName(0));
        return Format("Transform '%s' for human bone '%s' not found", hips != nullptr ? hips->m_BoneName.c_str() : "",
            HumanTrait::Body::GetBoneName(0).c_str());
    }
    if (avatarType == kAvatarGeneric && !description.m_RootMotionBoneName.empty()
        && GetRootMotionNode(description, all) == nullptr)
        return Format("Cannot find root motion transform '%s'", description.m_RootMotionBoneName.c_str());

    Names names;
    if (useSkeletonNames)
        for (const SkeletonBone& bone : description.m_SkeletonBones)
            names.push_back(bone.m_Name);
    transforms.clear();
    GetAllChildren(*root, transforms, names);
    if (avatarType == kAvatarHuman && !IsValidHuman(description, transforms, root, error))
        return error;
    return VeltoStr();
}

VeltoStr AvatarBuilder::BuildAvatar(
    Avatar& avatar, Velto::GameObject& gameObject, const HumanDescription& description, Options options)
{
    NamedTransforms transforms;
    const VeltoStr error
        = GenerateAvatarMap(gameObject, transforms, description, options.m_AvatarType, options.m_UseSkeletonNames);
    if (!error.empty())
        return Format("AvatarBuilder '%s': %s", gameObject.GetName(), error.c_str());

    kelvora::memory::ChainedAllocator allocator(kBuilderBlockSize, kMemAnimation);
    TOSMap tos;
    const int count = static_cast<int>(transforms.size());
    Skeleton* skeleton = kelvora::skeleton::CreateSkeleton(count, 0, allocator);
    uint32_t* nameIds = count != 0 ? allocator.ConstructArray<uint32_t>(size_t(count), 0u) : nullptr;
    SkeletonPose* reference = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    SkeletonPose* global = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    SkeletonPose* current = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    if (skeleton == nullptr || reference == nullptr || global == nullptr || current == nullptr
        || (count != 0 && nameIds == nullptr))
        return Format("AvatarBuilder '%s': %s", gameObject.GetName(), "out of memory");
    for (int i = 0; i < count; ++i)
    {
        const NamedTransform& entry = transforms[size_t(i)];
        skeleton->m_Node[uint32_t(i)].m_ParentId = FindTransformIndex(transforms, entry.m_Transform->GetParent());
        skeleton->m_Node[uint32_t(i)].m_AxesId = -1;
        skeleton->m_ID[uint32_t(i)] = ProccessString(tos, entry.m_Path);
        nameIds[i]
            = kelvora::ProcessString(GetLastPathNameComponent(entry.m_Path.c_str(), entry.m_Path.size()).c_str());
    }

    if (options.m_ReadLocalTransforms)
        ReadFromLocalTransformToSkeletonPose(*reference, transforms);
    const std::vector<SkeletonBone>& bones = description.m_SkeletonBones;
    if (!bones.empty() && count != 0)
    {
        if (bones[0].m_Name == transforms[0].m_Name)
            SetNode(reference->m_X[0], bones[0]);
        for (size_t m = 1; m < bones.size(); ++m)
        {
            const int index = FindNamedTransformIndex(transforms, bones[m].m_Name, 1);
            if (index >= 1)
                SetNode(reference->m_X[uint32_t(index)], bones[m]);
        }
    }
    kelvora::skeleton::SkeletonPoseComputeGlobal(skeleton, reference, global);
    ReadFromLocalTransformToSkeletonPose(*current, transforms);

    math::trsX rootMotionX;
    int rootMotionIndex = -1;
    kelvora::human::Human* human = nullptr;
    Skeleton* rootMotionSkeleton = nullptr;
    if (options.m_AvatarType == kAvatarHuman)
        human = BuildHuman(description, transforms, *skeleton, *global, allocator);
    else
    {
        rootMotionIndex = FindNamedTransformIndex(transforms, description.m_RootMotionBoneName);
        if (rootMotionIndex != -1)
        {
            rootMotionX = global->m_X[uint32_t(rootMotionIndex)];
            rootMotionSkeleton = BuildRootMotionSkeleton(*skeleton, rootMotionIndex, allocator);
        }
    }

    kelvora::animation::AvatarConstant* constant = kelvora::animation::CreateAvatarConstant(
        skeleton, reference, current, human, rootMotionSkeleton, rootMotionIndex, rootMotionX, allocator);
    if (constant == nullptr)
        return Format("AvatarBuilder '%s': %s", gameObject.GetName(), "out of memory");
    constant->m_SkeletonNameIDCount = static_cast<uint32_t>(count);
    constant->m_SkeletonNameIDArray.Set(nameIds);
    avatar.SetAsset(constant, tos);
    return VeltoStr();
}

bool AvatarBuilder::TPoseMatch(const kelvora::animation::AvatarConstant& constant, const NamedTransforms& transforms,
    VeltoStr& positionReport, VeltoStr& rotationReport)
{
    if (constant.m_Human.IsNull() || constant.m_Human->m_Skeleton.IsNull()
        || constant.m_Human->m_Skeleton->m_Count == 0)
        return true;
    const kelvora::human::Human& human = *constant.m_Human;
    const Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    const Skeleton* humanSkeleton = human.m_Skeleton.Get();
    kelvora::memory::KelvoraAllocator allocator(kMemTempAlloc);
    SkeletonPose* a = kelvora::skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, allocator);
    SkeletonPose* b = kelvora::skeleton::CreateSkeletonPose<math::trsX>(humanSkeleton, allocator);
    bool result = true;
    if (a != nullptr && b != nullptr)
    {
        ReadFromLocalTransformToSkeletonPose(*a, transforms);
        kelvora::skeleton::SkeletonPoseCopy(avatarSkeleton, a, humanSkeleton, b);

        std::vector<bool> boneNode(humanSkeleton->m_Count, false);
        auto markBone = [&](int node)
        {
            if (node >= 0 && uint32_t(node) < humanSkeleton->m_Count)
                boneNode[size_t(node)] = true;
        };
        for (int bone = 1; bone < kelvora::human::kLastBone; ++bone)
            markBone(human.m_HumanBoneIndex[bone]);
        for (const OffsetPtr<kelvora::hand::Hand>* hand : { &human.m_LeftHand, &human.m_RightHand })
            if (!hand->IsNull())
                for (int bone = 0; bone < kelvora::hand::kLastBone; ++bone)
                    markBone((*hand)->m_HandBoneIndex[bone]);

        const math::trsX* stored = human.m_SkeletonPose->m_X.Get();
        const int first = human.m_HumanBoneIndex[1] < 0 ? 0 : human.m_HumanBoneIndex[1];
        for (uint32_t i = uint32_t(first); i < humanSkeleton->m_Count; ++i)
        {
            const int avatarNode = i < constant.m_HumanSkeletonIndexCount ? constant.m_HumanSkeletonIndexArray[i] : -1;
            const char* name = avatarNode >= 0 && size_t(avatarNode) < transforms.size()
                ? transforms[size_t(avatarNode)].m_Name.c_str()
                : "";
            const math::_float4 delta = stored[i].t - b->m_X[i].t;
            const float positionError
                = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z) / human.m_Scale * 1000.0f;
            if (positionError > 1.0f)
            {
                positionReport += Format("\t'%s' : position error = %f mm\n", name, positionError);
                result = false;
            }
            if (boneNode[i])
                continue;
            const math::_float4 d = math::normalize(math::quatMul(math::quatConj(stored[i].q), b->m_X[i].q));
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const float rotationError = 2.0f * std::asin(length < 1.0f ? length : 1.0f) * 57.2958f;
            if (rotationError > 0.05f)
            {
                rotationReport += Format("\t'%s' : rotation error = %f deg\n", name, rotationError);
                result = false;
            }
        }
    }
    kelvora::skeleton::DestroySkeletonPose(b, allocator);
    kelvora::skeleton::DestroySkeletonPose(a, allocator);
    return result;
}
