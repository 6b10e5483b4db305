#include "Modules/Animation/Runtime/ClipMuscleEvaluation.h"

#include "Modules/Animation/Runtime/ClipRootMotion.h"

#include <algorithm>
#include <cmath>

namespace kelvora
{
namespace animation
{
namespace
{
using math::_float4;
using math::trsX;

trsX WithYTwist(const trsX& x)
{
    return trsX(x.t, math::quatYTwist(x.q), x.s);
}

trsX Mirrored(const trsX& x)
{
    return trsX(_float4(-x.t.x, x.t.y, x.t.z, x.t.w), _float4(x.q.x, -x.q.y, -x.q.z, x.q.w), x.s);
}

_float4 HalfTurnAfter(const _float4& q, const _float4& halfTurn)
{
    return math::normalize(math::quatMul(q, halfTurn));
}

int MirroredGoal(int goal)
{
    return goal ^ 1;
}

// The foot's motion from its previous placement to its current one, as speeds per second.
void FootSpeeds(const trsX& previous, const trsX& current, float deltaTime, float& speedT, float& speedQ)
{
    const trsX d = math::xformInvMul(previous, current);
    speedT = float(math::length(d.t)) / deltaTime;
    speedQ = float(math::length(math::qtanToAngles(math::quatToQtan(d.q)))) / deltaTime;
}
} // namespace

void EvaluateClipMuscle(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
    MotionOutput& output, human::HumanPose& pose, ClipMemory& memory)
{
    // 1. Times.
    const float offset = constant.m_CycleOffset + input.m_CycleOffset;
    const bool negative = input.m_Time < 0.0f;
    float normPrev = 0.0f, cyclePrev = 0.0f, normCur = 0.0f, cycleCur = 0.0f;
    ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offset, constant.m_LoopTime,
        input.m_Speed, normPrev, cyclePrev, negative);
    const float currentTime = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, offset,
        constant.m_LoopTime, input.m_Speed, normCur, cycleCur, negative);
    const bool motion = HasMotionCurves(constant);
    const bool mirror = constant.m_Mirror != input.m_Mirror;

    // 2 to 4. Stop root, previous samples, the sampled pose.
    const trsX stopRoot = math::xformMulInv(constant.m_StartX, constant.m_DeltaPose.m_RootX);
    trsX prevRoot = output.m_PrevRootX;
    trsX prevLeftFoot = output.m_PrevLeftFootX;
    trsX prevRightFoot = output.m_PrevRightFootX;
    GetHumanPose(constant, values, pose);
    trsX curRoot = pose.m_RootX;

    // 5. Working transforms: start, stop, previous, current, and the target motion after them.
    trsX x[5];
    _float4 leftStop = math::float4Zero();
    _float4 rightStop = math::float4Zero();
    if (motion)
    {
        x[0] = GetMotionStartX(constant);
        x[1] = GetMotionStopX(constant);
        x[2] = output.m_PrevMotionX;
        x[3] = EvaluateMotion(constant, memory, currentTime);
    }
    else
    {
        x[0] = WithYTwist(constant.m_StartX);
        x[1] = WithYTwist(stopRoot);
        x[2] = WithYTwist(prevRoot);
        x[3] = WithYTwist(curRoot);
        if (constant.m_HeightFromFeet)
        {
            leftStop = math::xformMul(stopRoot,
                math::xformMulInv(
                    constant.m_LeftFootStartX, constant.m_DeltaPose.m_GoalArray[human::kLeftFootGoal].m_X))
                           .t;
            rightStop = math::xformMul(stopRoot,
                math::xformMulInv(
                    constant.m_RightFootStartX, constant.m_DeltaPose.m_GoalArray[human::kRightFootGoal].m_X))
                            .t;
        }
    }

    // 6. Target defaults: the stop.
    trsX targetRoot = stopRoot;
    trsX& targetMotion = x[4];
    targetMotion = x[1];
    trsX targetGoal = math::trsIdentity();
    _float4 leftTarget = leftStop;
    _float4 rightTarget = rightStop;
    float normTarget = 1.0f, cycleTarget = 0.0f;
    float targetTime = constant.m_StopTime;
    if (input.m_TargetTime != 1.0f)
    {
        targetTime = ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, offset,
            constant.m_LoopTime, input.m_Speed, normTarget, cycleTarget, negative);
        targetRoot = EvaluateRoot(constant, memory, targetTime);
        leftTarget = math::xformMul(targetRoot, EvaluateGoal(constant, memory, targetTime, 0)).t;
        rightTarget = math::xformMul(targetRoot, EvaluateGoal(constant, memory, targetTime, 1)).t;
        targetMotion = motion ? EvaluateMotion(constant, memory, targetTime) : WithYTwist(targetRoot);
    }

    // 7. Target goal, from the other side when mirrored.
    int goal = -1;
    if (input.m_TargetIndex >= 2)
    {
        goal = input.m_TargetIndex - 2;
        if (mirror)
            goal = MirroredGoal(goal);
        targetGoal = EvaluateGoal(constant, memory, targetTime, goal);
    }

    // 8. The motion derived from the root.
    if (!motion)
    {
        if (constant.m_HeightFromFeet)
        {
            const float startLeft = math::xformMul(constant.m_StartX, constant.m_LeftFootStartX).t.y;
            const float startRight = math::xformMul(constant.m_StartX, constant.m_RightFootStartX).t.y;
            const float prevLeft = math::xformMul(prevRoot, prevLeftFoot).t.y;
            const float prevRight = math::xformMul(prevRoot, prevRightFoot).t.y;
            const float curLeft = math::xformMul(curRoot, pose.m_GoalArray[human::kLeftFootGoal].m_X).t.y;
            const float curRight = math::xformMul(curRoot, pose.m_GoalArray[human::kRightFootGoal].m_X).t.y;
            x[0].t.y = std::min({ x[0].t.y, startLeft, startRight });
            x[1].t.y = std::min({ x[1].t.y, leftStop.y, rightStop.y });
            x[2].t.y = std::min({ x[2].t.y, prevLeft, prevRight });
            x[3].t.y = std::min({ x[3].t.y, curLeft, curRight });
            // The target stands on the higher foot.
            targetMotion.t.y = std::min(targetMotion.t.y, std::max(leftTarget.y, rightTarget.y));
        }
        ApplyRootMotionBakeOptions(constant, x, 5);
        output.m_PivotWeightRate = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // 9. Roots relative to their motion.
    prevRoot = math::xformInvMulNoScale(x[2], prevRoot);
    curRoot = math::xformInvMulNoScale(x[3], curRoot);
    targetRoot = math::xformInvMulNoScale(targetMotion, targetRoot);

    // 10. Loop blend: the clip's end is pulled onto its start, increasingly over the loop.
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        human::HumanPose weighted;
        human::HumanPoseWeight(weighted, constant.m_DeltaPose, normCur);
        human::HumanPoseAdd(pose, pose, weighted);
        prevLeftFoot = math::xformMul(
            prevLeftFoot, math::xformWeight(constant.m_DeltaPose.m_GoalArray[human::kLeftFootGoal].m_X, normPrev));
        prevRightFoot = math::xformMul(
            prevRightFoot, math::xformWeight(constant.m_DeltaPose.m_GoalArray[human::kRightFootGoal].m_X, normPrev));
        const trsX loop = math::xformInvMulNoScale(
            math::xformInvMulNoScale(x[1], stopRoot), math::xformInvMulNoScale(x[0], constant.m_StartX));
        prevRoot = math::xformMul(prevRoot, math::xformWeight(loop, normPrev));
        curRoot = math::xformMul(curRoot, math::xformWeight(loop, normCur));
        targetRoot = math::xformMul(targetRoot, math::xformWeight(loop, normTarget));
        const int cyclesAhead = static_cast<int>(cycleTarget - cycleCur);
        // The target n cycles ahead lies n whole loops further on.
        if (cyclesAhead > 0)
            targetMotion = math::xformMul(targetMotion, xformPow(math::xformInvMulNoScale(x[0], x[1]), cyclesAhead));
        if (goal >= 0)
            targetGoal
                = math::xformMul(targetGoal, math::xformWeight(constant.m_DeltaPose.m_GoalArray[goal].m_X, normTarget));
    }

    // 11. Pose and previous feet relative to the motion.
    pose.m_RootX = curRoot;
    for (human::HumanGoal& poseGoal : pose.m_GoalArray)
        poseGoal.m_X = math::xformMul(curRoot, poseGoal.m_X);
    output.m_PrevLeftFootX = math::xformMul(prevRoot, prevLeftFoot);
    output.m_PrevRightFootX = math::xformMul(prevRoot, prevRightFoot);

    // 12. The frame's delta.
    trsX delta = ComputeRootMotionDelta(constant, input, x, cycleCur - cyclePrev, !motion);

    // 13. Target relative to the current motion.
    output.m_TargetX = math::xformInvMulNoScale(x[3], targetMotion);

    // 14. Mirroring.
    if (mirror)
    {
        human::HumanPoseMirror(pose, pose);
        delta = Mirrored(delta);
        const _float4 aboutUp(0.0f, 1.0f, 0.0f, 0.0f);
        const _float4 aboutForward(0.0f, 0.0f, 1.0f, 0.0f);
        const trsX left = Mirrored(output.m_PrevRightFootX);
        const trsX right = Mirrored(output.m_PrevLeftFootX);
        output.m_PrevLeftFootX = trsX(left.t, HalfTurnAfter(left.q, aboutUp), left.s);
        output.m_PrevRightFootX = trsX(right.t, HalfTurnAfter(right.q, aboutUp), right.s);
        output.m_TargetX = Mirrored(output.m_TargetX);
        if (input.m_TargetIndex >= 1)
            targetRoot = Mirrored(targetRoot);
        if (input.m_TargetIndex >= 2)
        {
            targetGoal = Mirrored(targetGoal);
            targetGoal.q = HalfTurnAfter(targetGoal.q, goal < 2 ? aboutUp : aboutForward);
        }
    }

    // 15. Target root and goal.
    if (input.m_TargetIndex >= 1)
        output.m_TargetX = math::xformMul(output.m_TargetX, targetRoot);
    if (input.m_TargetIndex >= 2)
        output.m_TargetX = math::xformMul(output.m_TargetX, targetGoal);

    // 16, 17. Motion and its velocities.
    output.m_MotionX = x[3];
    output.m_DeltaTime = input.m_Speed != 0.0f ? (input.m_Time - input.m_PreviousTime)
            * (constant.m_StopTime - constant.m_StartTime) / std::fabs(input.m_Speed)
                                               : 0.0f;
    MotionOutputSetDeltaTransform(output, delta);

    // 18. Foot speeds, the current foot taken into the previous motion frame.
    if (output.m_DeltaTime != 0.0f)
    {
        FootSpeeds(output.m_PrevLeftFootX, math::xformMul(delta, pose.m_GoalArray[human::kLeftFootGoal].m_X),
            output.m_DeltaTime, output.m_LeftFootSpeedT, output.m_LeftFootSpeedQ);
        FootSpeeds(output.m_PrevRightFootX, math::xformMul(delta, pose.m_GoalArray[human::kRightFootGoal].m_X),
            output.m_DeltaTime, output.m_RightFootSpeedT, output.m_RightFootSpeedQ);
    }
    else
    {
        output.m_LeftFootSpeedT = output.m_LeftFootSpeedQ = 0.0f;
        output.m_RightFootSpeedT = output.m_RightFootSpeedQ = 0.0f;
    }
}
} // namespace animation
} // namespace kelvora
