#include "Modules/Animation/Avatar/AvatarEvaluation.h"

#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Modules/Animation/Humanoid/FullBodyIK.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Modules/Animation/Humanoid/Retarget.h"

#include <algorithm>
#include <cmath>

namespace kelvora
{
namespace animation
{
namespace
{
using math::_float1;
using math::_float4;
using math::trsX;

const float kLockSpeedT = 0.1f;
const float kDoubleSpeedT = 1.0f;
const float kLockSpeedQ = 0.17453292f;
const float kDoubleSpeedQ = 1.7453293f;

static_assert(sizeof(AvatarMemory) == 168, "the avatar memory blob is 168 bytes");
static_assert(offsetof(AvatarMemory, m_Pivot) == 144, "the pivot follows the three transforms");

const human::Human* HumanOf(const AvatarConstant* constant)
{
    return constant != nullptr && constant->isHuman() ? constant->m_Human.Get() : nullptr;
}

float Length3(const _float4& v)
{
    return float(math::length3(v));
}

// Per component, twice the arctangent of the vector part over w.
_float4 RotationVector(const _float4& q)
{
    return math::qtanToAngles(math::quatToQtan(q));
}

_float4 QuaternionOfRotationVector(const _float4& r)
{
    return math::qtanToQuat(_float4(math::HalfAngleTan(r.x), math::HalfAngleTan(r.y), math::HalfAngleTan(r.z), 0.0f));
}

_float4 Lerp(const _float4& a, const _float4& b, float w)
{
    return a + (b - a) * _float1(w);
}

// A speed limit: slow enough locks the foot, fast is doubled before use.
float FootSpeedLimit(float limit, float lockBelow, float doubleAbove)
{
    if (limit <= lockBelow)
        return 0.0f;
    return limit > doubleAbove ? 2.0f * limit : limit;
}

void ClearIKWeights(human::HumanPose& pose)
{
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = math::float4Zero();
}
} // namespace

// ---- records ----

AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarInput>(4);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    allocator.Deallocate(input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant*, memory::Allocator& allocator)
{
    return allocator.Construct<AvatarMemory>(8);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    allocator.Deallocate(memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = allocator.Construct<AvatarWorkspace>(8);
    const human::Human* human = HumanOf(constant);
    if (workspace == nullptr || human == nullptr || constant->m_AvatarSkeleton.IsNull())
        return workspace;
    const skeleton::Skeleton* body = human->m_Skeleton.Get();
    workspace->m_BodySkeletonPoseLocal = skeleton::CreateSkeletonPose<math::trsX>(body, allocator);
    workspace->m_BodySkeletonPoseGlobal = skeleton::CreateSkeletonPose<math::trsX>(body, allocator);
    workspace->m_BodySkeletonPoseWork = skeleton::CreateSkeletonPose<math::trsX>(body, allocator);
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseLocal, allocator);
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseGlobal, allocator);
    skeleton::DestroySkeletonPose(workspace->m_BodySkeletonPoseWork, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(
    const AvatarConstant* constant, bool hasTransformHierarchy, bool applyRootMotion, memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>(8);
    if (output == nullptr)
        return nullptr;
    const bool human = constant->isHuman();
    const skeleton::Skeleton* avatarSkeleton
        = constant->m_AvatarSkeleton.IsNull() ? nullptr : constant->m_AvatarSkeleton.Get();
    const bool hasNodes = avatarSkeleton != nullptr && avatarSkeleton->m_Count > 0;
    if (hasTransformHierarchy && human && hasNodes)
        output->m_SkeletonPoseOutput = skeleton::CreateSkeletonPose<math::trsX>(avatarSkeleton, allocator);
    if (!hasTransformHierarchy && hasNodes)
        output->m_SkeletonPoseAffineOutput = skeleton::CreateSkeletonPose<math::affineX>(avatarSkeleton, allocator);
    if (human || constant->m_RootMotionBoneIndex != -1 || applyRootMotion)
        output->m_MotionOutput = allocator.Construct<MotionOutput>(8);
    if (human)
    {
        output->m_HumanPoseBaseOutput = allocator.Construct<human::HumanPose>(8);
        output->m_HumanPoseOutput = allocator.Construct<human::HumanPose>(8);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_DynamicValuesOutput, allocator);
    DestroyValueArrayMask(output->m_DynamicValuesMaskOutput, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPoseAffineOutput, allocator);
    allocator.Deallocate(output->m_MotionOutput);
    allocator.Deallocate(output->m_HumanPoseBaseOutput);
    allocator.Deallocate(output->m_HumanPoseOutput);
    allocator.Deallocate(output);
}

// ---- steps ----

void EvaluateAvatarDX(const AvatarConstant* constant, const AvatarInput*, AvatarMemory* memory,
    AvatarWorkspace* workspace, AvatarOutput* output)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr)
        return;
    MotionOutput& motion = *output->m_MotionOutput;
    const human::HumanPose& pose = *output->m_HumanPoseOutput;
    trsX delta = MotionOutputGetDeltaTransform(motion);
    const trsX& leftGoal = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    const trsX& rightGoal = pose.m_GoalArray[human::kRightFootGoal].m_X;

    // How far each foot moved this frame, in the previous motion frame.
    const trsX left = math::xformInvMul(motion.m_PrevLeftFootX, math::xformMul(delta, leftGoal));
    const trsX right = math::xformInvMul(motion.m_PrevRightFootX, math::xformMul(delta, rightGoal));
    const float dt = motion.m_DeltaTime;
    const float speedLeft = dt != 0.0f ? Length3(left.t) / dt : 0.0f;
    const float speedRight = dt != 0.0f ? Length3(right.t) / dt : 0.0f;

    // Keep last frame's pivot where it was in the world, horizontally.
    if (!memory->m_FirstEval)
    {
        const _float4 pivot = Lerp(motion.m_PrevLeftFootX.t, motion.m_PrevRightFootX.t, memory->m_PivotWeight);
        _float4 offset = memory->m_Pivot - pivot;
        offset.y = 0.0f;
        offset = offset * delta.s;
        delta.t = delta.t + math::quatMulVec(delta.q, offset);
        MotionOutputSetDeltaPosition(motion, delta.t);
    }

    // The pivot leans towards the foot that moves less; without gravity it stays midway.
    const float sum = speedLeft + speedRight;
    float weight = sum > 0.0f ? std::min(std::max(speedLeft / sum, 0.0f), 1.0f) : 0.5f;
    weight = 0.5f + (weight - 0.5f) * motion.m_GravityWeight;
    memory->m_PivotWeight = weight;
    memory->m_Pivot = Lerp(leftGoal.t, rightGoal.t, weight);

    trsX scaled = delta;
    scaled.t = scaled.t * _float1(human->m_Scale);
    workspace->m_BodyX = math::xformMul(memory->m_AvatarX, scaled);
}

void EvaluateAvatarX(
    const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory, AvatarWorkspace*)
{
    if (output->m_MotionOutput == nullptr)
        return;
    trsX delta = MotionOutputGetDeltaTransform(*output->m_MotionOutput);
    if (const human::Human* human = HumanOf(constant))
        delta.t = delta.t * _float1(human->m_Scale);
    memory->m_AvatarX = math::xformMul(memory->m_AvatarX, delta);
}

void SetIKOnFeet(bool left, const AvatarConstant* constant, const AvatarInput* input, AvatarMemory* memory,
    AvatarWorkspace* workspace, AvatarOutput* output)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr)
        return;
    const int g = left ? human::kLeftFootGoal : human::kRightFootGoal;
    human::HumanGoal& goal = output->m_HumanPoseOutput->m_GoalArray[g];
    const MotionOutput& motion = *output->m_MotionOutput;
    const float dt = input->m_DeltaTime;

    const trsX body = math::xformInvMulNS(memory->m_AvatarX, workspace->m_BodyX);
    const float bodySpeedT = Length3(body.t) / dt;
    const float bodySpeedQ = float(math::length(RotationVector(body.q))) / dt;

    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    if (input->m_StabilizeFeet && !memory->m_FirstEval)
    {
        trsX& previous = left ? memory->m_LeftFootX : memory->m_RightFootX;
        const float limitT = left ? motion.m_LeftFootSpeedT : motion.m_RightFootSpeedT;
        const float limitQ = left ? motion.m_LeftFootSpeedQ : motion.m_RightFootSpeedQ;
        trsX moved = math::xformInvMulNS(previous, goal.m_X);

        const float distance = Length3(moved.t);
        if (distance > 0.0f)
        {
            const float footSpeed = distance / dt;
            const float maxT = std::min(FootSpeedLimit(limitT + bodySpeedT, kLockSpeedT, kDoubleSpeedT), footSpeed);
            moved.t = moved.t * _float1(maxT / footSpeed);
        }
        const _float4 r = RotationVector(moved.q);
        const float angle = float(math::length(r));
        if (angle > 0.0f)
        {
            const float angularSpeed = angle / dt;
            const float maxQ = std::min(FootSpeedLimit(limitQ + bodySpeedQ, kLockSpeedQ, kDoubleSpeedQ), angularSpeed);
            moved.q = QuaternionOfRotationVector(r * _float1(maxQ / angularSpeed));
        }
        previous = math::xformMul(previous, moved);
        goal.m_X = previous;
    }

    // Spread the feet apart along the goal's own sideways axis, flat on the ground.
    _float4 spacing(0.0f, 0.0f, (left ? -1.0f : 1.0f) * human->m_Scale * human->m_FeetSpacing, 0.0f);
    spacing = math::quatMulVec(goal.m_X.q, spacing);
    spacing.y = 0.0f;
    goal.m_X.t = goal.m_X.t + spacing * memory->m_AvatarX.s;
}

void EvaluateAvatarRetarget(const AvatarConstant* constant, const AvatarInput* input, AvatarOutput* output,
    AvatarMemory* memory, AvatarWorkspace* workspace, bool baseIsFullPose)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr)
        return;
    const trsX avatarX = memory->m_AvatarX;
    human::HumanPose reference;
    const human::HumanPose* musclePose = nullptr;
    if (baseIsFullPose)
    {
        human::HumanPoseCopy(*output->m_HumanPoseBaseOutput, *output->m_HumanPoseOutput, false);
    }
    else
    {
        human::HumanPoseCopy(reference, *output->m_HumanPoseOutput, false);
        musclePose = &reference;
    }
    human::RetargetTo(human, output->m_HumanPoseBaseOutput, musclePose, avatarX, output->m_HumanPoseOutput,
        workspace->m_BodySkeletonPoseLocal, workspace->m_BodySkeletonPoseGlobal);
    // IK weights never carry over from the animation.
    ClearIKWeights(*output->m_HumanPoseOutput);
    if (input->m_IKOnFeet)
    {
        SetIKOnFeet(true, constant, input, memory, workspace, output);
        SetIKOnFeet(false, constant, input, memory, workspace, output);
    }
}

void EvaluateAvatarIK(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
    AvatarWorkspace* workspace, bool updateHints)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr)
        return;
    human::HumanPose& pose = *output->m_HumanPoseOutput;
    bool active = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f
        || pose.m_LookAtWeight.w > 0.0f;
    for (int g = 0; g < human::kLastGoal && !active; ++g)
    {
        const human::HumanGoal& goal = pose.m_GoalArray[g];
        active = goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    }
    workspace->m_BodySkeletonPoseLocal->m_X.Get()[0] = pose.m_RootX;
    if (active || updateHints)
    {
        const skeleton::Skeleton* body = human->m_Skeleton.Get();
        skeleton::SkeletonPoseComputeGlobal(
            body, workspace->m_BodySkeletonPoseLocal, workspace->m_BodySkeletonPoseGlobal);
        if (updateHints)
            for (int g = 0; g < human::kLastGoal; ++g)
                pose.m_GoalArray[g].m_HintT = human::HumanGetHintPosition(
                    human, workspace->m_BodySkeletonPoseGlobal, static_cast<human::Goal>(g));
        if (active)
            human::FullBodySolve(human, &pose, workspace->m_BodySkeletonPoseLocal, workspace->m_BodySkeletonPoseGlobal,
                workspace->m_BodySkeletonPoseWork);
    }
    // The feet as solved this frame, for next frame's stabilisation.
    memory->m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    memory->m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    ClearIKWeights(pose);
}

namespace
{
// The end step of an object whose hierarchy is optimised away: the same re-parenting of the human
// root onto the avatar hierarchy, on the affine output pose.
void EndAffinePose(const AvatarConstant* constant, const AvatarMemory* memory, const skeleton::Skeleton& body,
    const skeleton::Skeleton& avatar, int32_t r, skeleton::SkeletonPose* twisted, skeleton::SkeletonPoseAffine* out)
{
    skeleton::SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), out);
    math::convert(memory->m_AvatarX, out->m_X.Get()[0]);
    skeleton::SkeletonPoseComputeGlobal(&body, twisted, twisted, 1, 1);
    skeleton::SkeletonPoseComputeGlobal(&avatar, out, out, r, 0);
    math::convert(out->m_X.Get()[r], twisted->m_X.Get()[0]);
    skeleton::SkeletonPoseComputeLocal(&avatar, out, out, r, 0);
    skeleton::SkeletonPoseComputeLocal(&body, twisted, twisted, 1, 1);
    math::convert(out->m_X.Get()[r], twisted->m_X.Get()[0]);
    skeleton::SkeletonPoseCopy(
        twisted, out, constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray.Get());
}
} // namespace

void EvaluateAvatarEnd(const AvatarConstant* constant, const AvatarInput*, AvatarOutput* output, AvatarMemory* memory,
    AvatarWorkspace* workspace)
{
    const human::Human* human = HumanOf(constant);
    if (human == nullptr)
        return;
    skeleton::SkeletonPose* twisted = workspace->m_BodySkeletonPoseGlobal;
    skeleton::SkeletonPoseCopy(workspace->m_BodySkeletonPoseLocal, twisted);
    human::TwistSolve(human, twisted, workspace->m_BodySkeletonPoseWork);

    const skeleton::Skeleton* body = human->m_Skeleton.Get();
    const skeleton::Skeleton* avatar = constant->m_AvatarSkeleton.Get();
    const int32_t r = constant->m_HumanSkeletonIndexArray.Get()[0];
    skeleton::SkeletonPose* out = output->m_SkeletonPoseOutput;
    if (out == nullptr)
    {
        if (output->m_SkeletonPoseAffineOutput != nullptr)
            EndAffinePose(constant, memory, *body, *avatar, r, twisted, output->m_SkeletonPoseAffineOutput);
        return;
    }
    skeleton::SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), out);
    out->m_X.Get()[0] = memory->m_AvatarX;
    // Re-parent the human root onto the avatar hierarchy without moving the hips.
    skeleton::SkeletonPoseComputeGlobal(body, twisted, twisted, 1, 1);
    skeleton::SkeletonPoseComputeGlobal(avatar, out, out, r, 0);
    twisted->m_X.Get()[0] = out->m_X.Get()[r];
    skeleton::SkeletonPoseComputeLocal(avatar, out, out, r, 0);
    skeleton::SkeletonPoseComputeLocal(body, twisted, twisted, 1, 1);
    twisted->m_X.Get()[0] = out->m_X.Get()[r];
    skeleton::SkeletonPoseCopy(
        twisted, out, constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray.Get());
}
} // namespace animation
} // namespace kelvora
