#include "Modules/Animation/Avatar/AvatarConstantCheck.h"

#include "Runtime/Core/Strings/Format.h"

namespace kelvora
{
namespace animation
{
namespace
{
uint32_t NodesOf(const skeleton::Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

std::string SkeletonDamage(const skeleton::Skeleton* skeleton, const char* which)
{
    if (skeleton == nullptr)
        return std::string();
    if (skeleton->m_Count != 0 && (skeleton->m_Node.IsNull() || skeleton->m_ID.IsNull()))
        return Format("the %s skeleton holds %u nodes without their arrays", which, skeleton->m_Count).c_str();
    if (skeleton->m_AxesCount != 0 && skeleton->m_AxesArray.IsNull())
        return Format("the %s skeleton holds %u joint axes without their array", which, skeleton->m_AxesCount).c_str();
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        const skeleton::Node& node = skeleton->m_Node[i];
        // Every parent precedes its node; node 0 alone has none.
        if (i == 0 ? node.m_ParentId != -1 : (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i))
            return Format("node %u of the %s skeleton has the parent %d", i, which, node.m_ParentId).c_str();
        if (node.m_AxesId < -1 || (node.m_AxesId >= 0 && uint32_t(node.m_AxesId) >= skeleton->m_AxesCount))
            return Format("node %u of the %s skeleton has the joint axes %d of %u", i, which, node.m_AxesId,
                skeleton->m_AxesCount)
                .c_str();
    }
    return std::string();
}

// An empty pose is only ever copied from, and a copy takes no more than it holds; one that holds
// transforms holds one per node.
std::string PoseDamage(const skeleton::SkeletonPose* pose, uint32_t nodes, const char* which)
{
    if (pose == nullptr || pose->m_Count == 0)
        return std::string();
    if (pose->m_X.IsNull())
        return Format("the %s pose holds %u transforms without their array", which, pose->m_Count).c_str();
    if (pose->m_Count < nodes)
        return Format("the %s pose holds %u transforms for %u nodes", which, pose->m_Count, nodes).c_str();
    return std::string();
}

std::string IndexDamage(const int32_t* indices, uint32_t count, uint32_t bound, const char* which)
{
    if (count != 0 && indices == nullptr)
        return Format("the %s index array holds %u entries without their array", which, count).c_str();
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= bound))
            return Format("entry %u of the %s index array names node %d of %u", i, which, indices[i], bound).c_str();
    return std::string();
}

// What every reader of a human takes for granted, humanoid or not: its entries inside its arrays.
std::string HumanArraysDamage(const human::Human& human)
{
    const skeleton::Skeleton* skeleton = human.m_Skeleton.Get();
    const uint32_t nodes = NodesOf(skeleton);
    std::string damage = SkeletonDamage(skeleton, "human");
    if (!damage.empty())
        return damage;
    for (uint32_t bone = 0; bone < human::kLastBone; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < -1 || (node >= 0 && uint32_t(node) >= nodes))
            return Format("the human bone %s names node %d of %u", human::BoneName(bone), node, nodes).c_str();
        const int32_t collider = human.m_ColliderIndex[bone];
        if (collider < -1 || (collider >= 0 && uint32_t(collider) >= human.m_ColliderCount))
            return Format(
                "the human bone %s names collider %d of %u", human::BoneName(bone), collider, human.m_ColliderCount)
                .c_str();
    }
    if (human.m_ColliderCount != 0 && human.m_ColliderArray.IsNull())
        return Format("the human holds %u colliders without their array", human.m_ColliderCount).c_str();
    if (human.m_HandlesCount != 0 && human.m_Handles.IsNull())
        return Format("the human holds %u handles without their array", human.m_HandlesCount).c_str();
    for (uint32_t i = 0; i < human.m_HandlesCount; ++i)
    {
        // A handle hangs on a human bone, which its placement reads the node of.
        const int32_t parent = human.m_Handles[i].m_ParentHumanIndex;
        if (parent != -1 && (parent < 0 || parent >= human::kLastBone || human.m_HumanBoneIndex[parent] < 0))
            return Format("handle %u of the human hangs on bone %d, which has no node", i, parent).c_str();
    }
    const struct
    {
        const hand::Hand* hand;
        bool flagged;
        const char* side;
    } hands[] = { { human.m_LeftHand.Get(), human.m_HasLeftHand, "left" },
        { human.m_RightHand.Get(), human.m_HasRightHand, "right" } };
    for (const auto& side : hands)
    {
        if (side.hand == nullptr)
        {
            if (side.flagged)
                return Format("the human has a %s hand without its bones", side.side).c_str();
            continue;
        }
        for (uint32_t bone = 0; bone < hand::kLastBone; ++bone)
        {
            const int32_t node = side.hand->m_HandBoneIndex[bone];
            if (node < -1 || (node >= 0 && uint32_t(node) >= nodes))
                return Format("bone %u of the %s hand names node %d of %u", bone, side.side, node, nodes).c_str();
        }
    }
    return std::string();
}

// What the humanoid passes read unconditionally: the required bones (the limb chains, the spine and
// head), each below the root node, which carries the body's placement, and every mapped bone
// with joint axes, which the goals, fixes and solvers turn through; the default pose whole; the
// avatar's skeleton and reference pose, which the human's pose is written into from its root node.
std::string HumanoidDamage(const AvatarConstant& constant, const human::Human& human)
{
    const skeleton::Skeleton& skeleton = *human.m_Skeleton;
    for (uint32_t bone = 0; bone < human::kLastBone; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node == -1)
        {
            if (human::RequiredBone(bone))
                return Format("the human bone %s, which every humanoid has, is not mapped", human::BoneName(bone))
                    .c_str();
            continue;
        }
        if (node == 0)
            return Format("the human bone %s lies on the root node of the human skeleton", human::BoneName(bone))
                .c_str();
        if (skeleton.m_Node[uint32_t(node)].m_AxesId == -1)
            return Format("the human bone %s has no joint axes", human::BoneName(bone)).c_str();
    }
    const skeleton::SkeletonPose* defaults = human.m_SkeletonPose.Get();
    if (defaults == nullptr || defaults->m_Count == 0)
        return "the human has no default pose";
    std::string damage = PoseDamage(defaults, skeleton.m_Count, "human's default");
    if (!damage.empty())
        return damage;
    if (NodesOf(constant.m_AvatarSkeleton.Get()) == 0)
        return "the human has no avatar skeleton to drive";
    if (constant.m_AvatarSkeletonPose.IsNull())
        return "the avatar of the human has no reference pose";
    if (constant.m_HumanSkeletonIndexCount != skeleton.m_Count)
        return Format(
            "the human index array holds %u entries for %u nodes", constant.m_HumanSkeletonIndexCount, skeleton.m_Count)
            .c_str();
    if (constant.m_HumanSkeletonIndexArray[0] == -1)
        return "the root node of the human skeleton is not in the avatar skeleton";
    return std::string();
}
} // namespace

std::string FindAvatarConstantDamage(const AvatarConstant& constant)
{
    const skeleton::Skeleton* avatarSkeleton = constant.m_AvatarSkeleton.Get();
    const uint32_t avatarNodes = NodesOf(avatarSkeleton);
    const skeleton::Skeleton* rootMotionSkeleton = constant.m_RootMotionSkeleton.Get();
    std::string damage = SkeletonDamage(avatarSkeleton, "avatar");
    if (damage.empty())
        damage = SkeletonDamage(rootMotionSkeleton, "root-motion");
    if (damage.empty())
        damage = PoseDamage(constant.m_AvatarSkeletonPose.Get(), avatarNodes, "avatar's reference");
    if (damage.empty())
        damage = PoseDamage(constant.m_DefaultPose.Get(), avatarNodes, "avatar's default");
    if (damage.empty())
        damage = PoseDamage(constant.m_RootMotionSkeletonPose.Get(), NodesOf(rootMotionSkeleton), "root-motion");
    if (!damage.empty())
        return damage;
    if (constant.m_RootMotionBoneIndex < -1
        || (constant.m_RootMotionBoneIndex >= 0 && uint32_t(constant.m_RootMotionBoneIndex) >= avatarNodes))
        return Format("the root-motion bone is node %d of %u", constant.m_RootMotionBoneIndex, avatarNodes).c_str();
    if (constant.m_SkeletonNameIDCount != 0 && constant.m_SkeletonNameIDArray.IsNull())
        return Format("the avatar holds %u node names without their array", constant.m_SkeletonNameIDCount).c_str();
    damage = IndexDamage(constant.m_RootMotionSkeletonIndexArray.Get(), constant.m_RootMotionSkeletonIndexCount,
        avatarNodes, "root-motion");
    if (damage.empty())
        damage = IndexDamage(
            constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, avatarNodes, "human");
    const human::Human* human = constant.m_Human.Get();
    if (!damage.empty() || human == nullptr)
        return damage;
    damage = HumanArraysDamage(*human);
    if (damage.empty())
        damage = IndexDamage(constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount,
            NodesOf(human->m_Skeleton.Get()), "reverse human");
    if (damage.empty() && constant.isHuman())
        damage = HumanoidDamage(constant, *human);
    return damage;
}
} // namespace animation
} // namespace kelvora
