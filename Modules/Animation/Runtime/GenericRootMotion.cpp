#include "Modules/Animation/Runtime/GenericRootMotion.h"

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Modules/Animation/Runtime/ClipValues.h"

namespace kelvora
{
namespace animation
{
void AdjustPoseForMotion(const AvatarConstant& avatar, const SkeletonTQSMap* tqsMap, const math::trsX& motionX,
    ValueArray& values, skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose)
{
    const skeleton::Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    const int32_t* indexArray = avatar.m_RootMotionSkeletonIndexArray.Get();
    if (chain == nullptr || chain->m_Count == 0 || indexArray == nullptr || tqsMap == nullptr
        || avatar.m_AvatarSkeletonPose.IsNull() || avatar.m_RootMotionSkeletonIndexCount < chain->m_Count)
        return;
    const int32_t bone = int32_t(chain->m_Count) - 1;
    math::trsX* local = pose.m_X.Get();

    SkeletonPoseFromValue(*chain, *avatar.m_AvatarSkeletonPose, values, tqsMap, indexArray, pose, bone, -1);
    skeleton::SkeletonPoseComputeGlobal(chain, &pose, &globalPose);

    // The chain's root stands for the moved object; the bone's parents follow it.
    local[0] = motionX;
    if (avatar.m_RootMotionBoneIndex > 0 && bone > 0)
        skeleton::SkeletonPoseComputeGlobal(chain, &pose, &globalPose, bone - 1, 0);

    // The bone's old world placement under its moved parents, and the root back at rest.
    skeleton::SkeletonPoseComputeLocal(chain, &globalPose, &pose, bone, bone);
    local[0] = math::trsIdentity();
    ValueFromSkeletonPose(*chain, pose, tqsMap, indexArray, values, bone, -1);
}

void ComputeRootMotion(const AvatarConstant& avatar, const SkeletonTQSMap* tqsMap, const MotionOutput& motion,
    ValueArray& values, ValueArray* startValues, ValueArray* stopValues, skeleton::SkeletonPose& pose,
    skeleton::SkeletonPose& globalPose, bool adjustStartStop)
{
    if (adjustStartStop && startValues != nullptr && stopValues != nullptr)
    {
        AdjustPoseForMotion(avatar, tqsMap, motion.m_MotionStartX, *startValues, pose, globalPose);
        AdjustPoseForMotion(avatar, tqsMap, motion.m_MotionStopX, *stopValues, pose, globalPose);
    }
    AdjustPoseForMotion(avatar, tqsMap, motion.m_MotionX, values, pose, globalPose);
}
} // namespace animation
} // namespace kelvora
