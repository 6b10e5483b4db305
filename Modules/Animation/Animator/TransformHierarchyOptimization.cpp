#include "Modules/Animation/Animator/TransformHierarchyOptimization.h"

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

using Velto::GameObject;
using Velto::Transform;

namespace
{
// The Animator of the game object, its avatar root and skeleton, when the avatar is valid.
struct OptimizationTarget
{
    Animator* animator = nullptr;
    Transform* root = nullptr;
    const Avatar* avatar = nullptr;
    const kelvora::skeleton::Skeleton* skeleton = nullptr;
    const kelvora::skeleton::SkeletonPose* pose = nullptr;
};

bool FindTarget(GameObject& gameObject, bool wantHierarchy, OptimizationTarget& target)
{
    target.animator = dynamic_cast<Animator*>(gameObject.QueryComponentImplementation(kClassIDAnimator));
    if (target.animator == nullptr || !target.animator->IsOptimizable()
        || target.animator->GetHasTransformHierarchy() != wantHierarchy)
        return false;
    target.root = &target.animator->GetAvatarRoot();
    target.avatar = target.animator->GetAvatar();
    const kelvora::animation::AvatarConstant* constant = target.avatar->GetAsset();
    if (constant->m_AvatarSkeleton.IsNull())
        return false;
    target.skeleton = constant->m_AvatarSkeleton.Get();
    target.pose = constant->m_AvatarSkeletonPose.IsNull() ? nullptr : constant->m_AvatarSkeletonPose.Get();
    return true;
}

template<class Component>
std::vector<Component*> ComponentsBelow(GameObject& gameObject, int classID)
{
    dynamic_array<Velto::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(gameObject, true, classID, found);
    std::vector<Component*> result;
    for (Velto::Component* component : found)
        if (Component* typed = dynamic_cast<Component*>(component))
            result.push_back(typed);
    return result;
}

// The transforms below root whose path is no skeleton node, each the top of a subtree that stays.
void CollectNonSkeletonTransforms(
    Transform& transform, Transform& root, const kelvora::skeleton::Skeleton& skeleton, std::vector<Transform*>& kept)
{
    const VeltoStr path = CalculateTransformPath(transform, &root);
    if (kelvora::skeleton::SkeletonFindNode(&skeleton, kelvora::ProcessString(path.c_str())) == -1)
    {
        kept.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectNonSkeletonTransforms(transform.GetChild(i), root, skeleton, kept);
}

// Every skeleton transform below transform becomes a direct child of root; the kept subtrees stay
// on the bone they hang from.
void FlattenBelow(Transform& transform, Transform& root, const std::vector<Transform*>& kept)
{
    int position = 0;
    while (position < transform.GetChildrenCount())
    {
        Transform& child = transform.GetChild(position);
        if (std::find(kept.begin(), kept.end(), &child) != kept.end())
        {
            ++position;
            continue;
        }
        child.SetParent(&root, Transform::kWorldPositionStays);
        FlattenBelow(child, root, kept);
    }
}

VeltoStr LastComponent(const VeltoStr& path)
{
    return VeltoStr(GetLastPathNameComponent(path.c_str(), path.size()).c_str());
}

VeltoStr WithoutLastComponent(const VeltoStr& path)
{
    const size_t slash = std::string(path.c_str()).rfind('/');
    return slash == std::string::npos ? VeltoStr() : VeltoStr(std::string(path.c_str(), slash).c_str());
}

// A transform of that name strictly below root: the root itself is never taken for a bone.
Transform* FindBoneBelow(Transform& root, const char* name)
{
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        if (Transform* found = FindTransformWithName(&root.GetChild(i), name))
            return found;
    return nullptr;
}

Transform* TransformAtNode(Transform& root, const std::vector<VeltoStr>& paths, int node)
{
    if (node < 0 || size_t(node) >= paths.size())
        return nullptr;
    return FindRelativeTransformWithPath(root, paths[size_t(node)].c_str(), false);
}
} // namespace

void OptimizeTransformHierarchy(GameObject& gameObject, const VeltoStr* exposedTransforms, unsigned count)
{
    OptimizationTarget target;
    if (!FindTarget(gameObject, true, target))
        return;
    Transform& root = *target.root;
    for (SkinnedMeshRenderer* renderer :
        ComponentsBelow<SkinnedMeshRenderer>(root.GetGameObject(), kClassIDSkinnedMeshRenderer))
    {
        if (Transform* rootBone = renderer->GetRootBone())
        {
            Transform* own = renderer->GetGameObject().QueryComponentTransform();
            if (own != nullptr)
                own->SetPositionAndRotation(rootBone->GetPosition(), rootBone->GetRotation());
        }
        renderer->SetRootBone(PPtr<Transform>());
        renderer->SetBones(std::vector<PPtr<Transform>>());
    }

    std::vector<Transform*> kept;
    CollectNonSkeletonTransforms(root, root, *target.skeleton, kept);
    std::vector<Transform*> children;
    for (int i = 0; i < root.GetChildrenCount(); ++i)
        children.push_back(&root.GetChild(i));
    for (Transform* child : children)
        if (std::find(kept.begin(), kept.end(), child) == kept.end())
            FlattenBelow(*child, root, kept);

    // The bindings point at bones about to go.
    target.animator->ClearObject();
    // The exposed transforms are found by name directly below the flattened root. The clean-up runs
    // from the avatar's root, which may sit below the Animator: from the Animator's object the
    // names would find nothing and the avatar's root itself could go.
    std::vector<VeltoStr> names;
    for (unsigned i = 0; i < count; ++i)
        names.push_back(LastComponent(exposedTransforms[i]));
    RemoveUnnecessaryTransforms(
        root.GetGameObject(), nullptr, names.empty() ? nullptr : names.data(), unsigned(names.size()), false);
    // The bindings of the full hierarchy go with the mode: the next evaluation binds anew.
    target.animator->SetHasTransformHierarchy(false);
}

void RemoveUnnecessaryTransforms(GameObject& gameObject, const HumanDescription* description, const VeltoStr* paths,
    unsigned count, bool keepSkinnedMeshBones)
{
    Transform* root = gameObject.QueryComponentTransform();
    if (root == nullptr)
        return;
    const std::vector<Transform*> transforms = ComponentsBelow<Transform>(gameObject, kClassIDTransform);
    std::unordered_map<const Transform*, size_t> indices;
    for (size_t i = 0; i < transforms.size(); ++i)
        indices[transforms[i]] = i;
    std::vector<char> keep(transforms.size(), 0);
    auto mark = [&](const Transform* transform)
    {
        const auto found = indices.find(transform);
        if (found != indices.end())
            keep[found->second] = 1;
    };

    mark(root);
    for (size_t i = 0; i < transforms.size(); ++i)
    {
        const GameObject& owner = transforms[i]->GetGameObject();
        if (owner.GetComponentCount() > 1)
            keep[i] = 1;
        if (description == nullptr)
            continue;
        const char* name = owner.GetName();
        for (const HumanBone& bone : description->m_HumanBones)
            if (std::strcmp(bone.m_BoneName.c_str(), name) == 0)
                keep[i] = 1;
        if (!description->m_RootMotionBoneName.empty()
            && std::strcmp(description->m_RootMotionBoneName.c_str(), name) == 0)
            keep[i] = 1;
    }
    for (unsigned i = 0; i < count; ++i)
        mark(FindRelativeTransformWithPath(*root, paths[i].c_str(), false));
    if (keepSkinnedMeshBones)
        for (SkinnedMeshRenderer* renderer :
            ComponentsBelow<SkinnedMeshRenderer>(gameObject, kClassIDSkinnedMeshRenderer))
            for (const PPtr<Transform>& bone : renderer->GetBones())
                mark(bone);

    for (size_t i = transforms.size(); i-- > 0;)
        if (keep[i] && transforms[i] != root)
            mark(transforms[i]->GetParent());
    for (size_t i = transforms.size(); i-- > 0;)
        if (!keep[i])
            DestroyObjectHighLevel(&transforms[i]->GetGameObject());
}

void DeoptimizeTransformHierarchy(GameObject& gameObject)
{
    OptimizationTarget target;
    if (!FindTarget(gameObject, false, target))
        return;
    Transform& root = *target.root;
    const kelvora::skeleton::Skeleton& skeleton = *target.skeleton;
    const TOSMap& names = target.avatar->GetTOS();
    std::vector<VeltoStr> paths(skeleton.m_Count);
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const auto found = names.find(skeleton.m_ID[i]);
        if (found != names.end())
            paths[i] = found->second;
    }

    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
    {
        const VeltoStr name = LastComponent(paths[i]);
        Transform* bone = FindBoneBelow(root, name.c_str());
        if (bone == nullptr)
            bone = Velto::CreateGameObjectWithHideFlags(name.c_str(), true, 0, "Transform", nullptr)
                       .QueryComponentTransform();
        if (bone == nullptr)
            continue;
        const VeltoStr parentPath = WithoutLastComponent(paths[i]);
        Transform* parent = parentPath.empty() ? &root : FindRelativeTransformWithPath(root, parentPath.c_str(), false);
        // A parent path that finds nothing keeps the bone below the root rather than at the scene's top.
        bone->SetParent(parent != nullptr ? parent : &root, Transform::kWorldPositionStays);
        if (target.pose != nullptr && i < target.pose->m_Count)
        {
            const math::trsX& x = target.pose->m_X[i];
            bone->SetLocalTRS(
                Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
        }
        bone->RecalculateTransformType();
    }

    for (SkinnedMeshRenderer* renderer :
        ComponentsBelow<SkinnedMeshRenderer>(root.GetGameObject(), kClassIDSkinnedMeshRenderer))
    {
        const Mesh* mesh = renderer->GetMesh();
        Transform* rootBone = nullptr;
        if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
            rootBone = TransformAtNode(
                root, paths, kelvora::skeleton::SkeletonFindNode(&skeleton, mesh->GetRootBoneNameHash()));
        if (rootBone != renderer->GetGameObject().QueryComponentTransform())
            renderer->SetRootBone(PPtr<Transform>(rootBone));
        if (mesh == nullptr)
            continue;
        std::vector<PPtr<Transform>> bones;
        for (uint32_t hash : mesh->GetBoneNameHashes())
            bones.push_back(
                PPtr<Transform>(TransformAtNode(root, paths, kelvora::skeleton::SkeletonFindNode(&skeleton, hash))));
        renderer->SetBones(bones);
    }
    target.animator->SetHasTransformHierarchy(true);
}
