#include "Modules/Animation/Runtime/MuscleClip.h"

#include "Modules/Animation/Humanoid/Hand.h"
#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kelvora
{
namespace animation
{
namespace
{
struct MuscleIndexId
{
    int index;
    uint32_t id;
};

struct MuscleClipTables
{
    // At most 127 characters each; no name comes near that.
    char names[kMuscleCurveCount][128];
    MuscleIndexId ids[kMuscleCurveCount];

    MuscleClipTables()
    {
        static const char* const kTransformNames[] = { "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
            "MotionQ.z", "MotionQ.w", "RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w" };
        static const char* const kGoalSuffixes[] = { "T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w" };
        static const char* const kAxisSuffixes[] = { ".x", ".y", ".z" };
        int at = 0;
        auto add = [this, &at](const char* a, const char* b, const char* c, const char* d)
        { std::snprintf(names[at++], sizeof(names[0]), "%s%s%s%s", a, b, c, d); };
        for (const char* name : kTransformNames)
            add(name, "", "", "");
        for (int goal = 0; goal < human::kLastGoal; ++goal)
            for (const char* suffix : kGoalSuffixes)
                add(human::BoneName(uint32_t(human::GetGoalBones(goal).m_End)), suffix, "", "");
        for (uint32_t muscle = 0; muscle < human::kLastDoF; ++muscle)
            add(human::MuscleName(muscle), "", "", "");
        for (const char* side : { "LeftHand.", "RightHand." })
            for (uint32_t finger = 0; finger < 5; ++finger)
                for (uint32_t dof = 0; dof < 4; ++dof)
                {
                    add(side, hand::FingerName(finger), ".", hand::FingerDoFName(dof));
                }
        for (int tdof = 0; tdof < human::kLastTDoF; ++tdof)
            for (const char* suffix : kAxisSuffixes)
                add(human::BoneName(uint32_t(human::BoneFromTDoF(tdof))), "TDOF", suffix, "");
        for (int i = 0; i < kMuscleCurveCount; ++i)
            ids[i] = MuscleIndexId { i, ProcessString(names[i]) };
        std::sort(
            ids, ids + kMuscleCurveCount, [](const MuscleIndexId& a, const MuscleIndexId& b) { return a.id < b.id; });
    }
};

const MuscleClipTables& GetMuscleClipTables()
{
    // Built under the function-local static's guard on the first call from any thread.
    static const MuscleClipTables s_Tables;
    return s_Tables;
}

float CurveValueOrDefault(const ClipMuscleConstant& constant, const float* values, int i, float fallback)
{
    const int index = constant.m_IndexArray[i];
    return index != -1 ? values[index] : fallback;
}

void PoseTransform(const ClipMuscleConstant& constant, const float* values, int first, math::trsX& x)
{
    x.t = math::_float4(CurveValueOrDefault(constant, values, first, 0),
        CurveValueOrDefault(constant, values, first + 1, 0), CurveValueOrDefault(constant, values, first + 2, 0), 0);
    x.q = math::normalize(math::_float4(CurveValueOrDefault(constant, values, first + 3, 0),
        CurveValueOrDefault(constant, values, first + 4, 0), CurveValueOrDefault(constant, values, first + 5, 0),
        CurveValueOrDefault(constant, values, first + 6, 1)));
}
} // namespace

void InitializeMuscleClipTables()
{
    GetMuscleClipTables();
}

const char* GetMuscleCurveName(int i)
{
    return GetMuscleClipTables().names[i];
}

int FindMuscleIndex(uint32_t id)
{
    for (const MuscleIndexId& entry : GetMuscleClipTables().ids)
        if (entry.id == id)
            return entry.index;
    return -1;
}

int GetMuscleCurveTQIndex(int i)
{
    return i <= 41 ? i % 7 : -1;
}

float GetXformCurveValue(const math::trsX& x, int k)
{
    if (k >= 0 && k < 3)
        return x.t[k];
    if (k >= 3 && k < 7)
        return x.q[k - 3];
    return 0.0f;
}

float GetVectorCurveValue(const math::_float4& v, int k)
{
    return k >= 0 && k < 3 ? v[k] : 0.0f;
}

float GetMuscleCurveValue(const human::HumanPose& pose, const math::trsX& motionX, int i)
{
    if (i < 0 || i >= kMuscleCurveCount)
        return 0.0f;
    if (i < kRootCurveStart)
        return GetXformCurveValue(motionX, i);
    if (i < kGoalCurveStart)
        return GetXformCurveValue(pose.m_RootX, i - kRootCurveStart);
    if (i < kBodyMuscleCurveStart)
        return GetXformCurveValue(pose.m_GoalArray[(i - kGoalCurveStart) / 7].m_X, (i - kGoalCurveStart) % 7);
    if (i < kLeftHandCurveStart)
        return pose.m_DoFArray[i - kBodyMuscleCurveStart];
    if (i < kRightHandCurveStart)
        return pose.m_LeftHandPose.m_DoFArray[i - kLeftHandCurveStart];
    if (i < kTDoFCurveStart)
        return pose.m_RightHandPose.m_DoFArray[i - kRightHandCurveStart];
    return GetVectorCurveValue(pose.m_TDoFArray[(i - kTDoFCurveStart) / 3], (i - kTDoFCurveStart) % 3);
}

bool GetMuscleCurveInMask(const human::HumanPoseMask& mask, int i)
{
    if (i < 0 || i >= kMuscleCurveCount)
        return false;
    if (i < kRootCurveStart)
        return true;
    if (i < kGoalCurveStart)
        return mask.test(human::kMaskRootIndex);
    if (i < kBodyMuscleCurveStart)
        return mask.test(human::kMaskGoalStartIndex + (i - kGoalCurveStart) / 7);
    if (i < kLeftHandCurveStart)
        return mask.test(i - 41);
    if (i < kRightHandCurveStart)
        return mask.test(human::kMaskLeftHand);
    if (i < kTDoFCurveStart)
        return mask.test(human::kMaskRightHand);
    return mask.test(human::kMaskTDoFStartIndex + (i - kTDoFCurveStart) / 3);
}

ClipMuscleConstant* CreateClipMuscleConstant(Clip* clip, memory::Allocator& allocator)
{
    ClipMuscleConstant* constant = allocator.Construct<ClipMuscleConstant>(8);
    if (constant == nullptr)
        return nullptr;
    constant->m_Clip.Set(clip);
    constant->m_ValueArrayDeltaCount = GetClipCurveCount(*clip);
    constant->m_ValueArrayDelta.Set(
        allocator.ConstructArray<ValueDelta>(constant->m_ValueArrayDeltaCount, ValueDelta(), 4));
    if (constant->m_ValueArrayDelta.IsNull())
        constant->m_ValueArrayDeltaCount = 0;
    return constant;
}

void DestroyClipMuscleConstant(ClipMuscleConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_ValueArrayReferencePose);
    allocator.Deallocate(constant->m_ValueArrayDelta);
    allocator.Deallocate(constant);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0 : GetClipCurveCount(*constant.m_Clip);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    for (int i = kMotionCurveStart; i < kRootCurveStart; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    for (int i = kRootCurveStart; i < kGoalCurveStart; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose)
{
    PoseTransform(constant, values, kRootCurveStart, pose.m_RootX);
    pose.m_RootX.s = math::float4One();
    for (int goal = 0; goal < human::kLastGoal; ++goal)
        PoseTransform(constant, values, kGoalCurveStart + goal * 7, pose.m_GoalArray[goal].m_X);
    for (int i = 0; i < human::kLastDoF; ++i)
        pose.m_DoFArray[i] = CurveValueOrDefault(constant, values, kBodyMuscleCurveStart + i, 0);
    for (int i = 0; i < 20; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = CurveValueOrDefault(constant, values, kLeftHandCurveStart + i, 0);
        pose.m_RightHandPose.m_DoFArray[i] = CurveValueOrDefault(constant, values, kRightHandCurveStart + i, 0);
    }
    for (int t = 0; t < human::kLastTDoF; ++t)
    {
        const int first = kTDoFCurveStart + t * 3;
        pose.m_TDoFArray[t] = math::_float4(CurveValueOrDefault(constant, values, first, 0),
            CurveValueOrDefault(constant, values, first + 1, 0), CurveValueOrDefault(constant, values, first + 2, 0),
            0);
    }
}

void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose)
{
    // One start value per clip curve, as the sampled form reads them; a stored delta array shorter
    // than the clip's curves leaves the rest at 0.
    const uint32_t curveCount = GetClipCurveCount(constant);
    const uint32_t count = std::min(constant.m_ValueArrayDeltaCount, curveCount);
    dynamic_array<float> starts(kMemTempAlloc);
    starts.resize_initialized(curveCount, 0.0f);
    for (uint32_t i = 0; i < count; ++i)
        starts[i] = deltas[i].m_Start;
    GetHumanPose(constant, starts.begin(), pose);
}

namespace
{
// The clip's values at two times, with the scratch it needs, released together.
class ClipValuesAtTwoTimes
{
public:
    ClipValuesAtTwoTimes(const Clip& clip, float first, float second, memory::Allocator& allocator)
        : m_Allocator(allocator)
        , m_Memory(CreateClipMemory(&clip, allocator))
        , m_First(CreateClipOutput(&clip, allocator))
        , m_Second(CreateClipOutput(&clip, allocator))
    {
        if (m_Memory == nullptr || m_First == nullptr || m_Second == nullptr)
            return;
        ClipInput input;
        input.m_Time = first;
        EvaluateClip(clip, input, *m_Memory, *m_First);
        input.m_Time = second;
        EvaluateClip(clip, input, *m_Memory, *m_Second);
    }
    ~ClipValuesAtTwoTimes()
    {
        DestroyClipOutput(m_Second, m_Allocator);
        DestroyClipOutput(m_First, m_Allocator);
        DestroyClipMemory(m_Memory, m_Allocator);
    }
    ClipValuesAtTwoTimes(const ClipValuesAtTwoTimes&) = delete;
    ClipValuesAtTwoTimes& operator=(const ClipValuesAtTwoTimes&) = delete;

    bool IsValid() const { return m_Memory != nullptr && m_First != nullptr && m_Second != nullptr; }
    const float* First() const { return m_First->m_Values.Get(); }
    const float* Second() const { return m_Second->m_Values.Get(); }

private:
    memory::Allocator& m_Allocator;
    ClipMemory* m_Memory;
    ClipOutput* m_First;
    ClipOutput* m_Second;
};
} // namespace

void ComputeClipMuscleDeltaPose(const ClipMuscleConstant& constant, float startTime, float stopTime,
    human::HumanPose& delta, math::trsX& startX, math::trsX& leftFootStartX, math::trsX& rightFootStartX,
    memory::Allocator& allocator)
{
    if (constant.m_Clip.IsNull())
        return;
    const ClipValuesAtTwoTimes values(*constant.m_Clip, startTime, stopTime, allocator);
    if (!values.IsValid())
        return;
    human::HumanPose startPose;
    human::HumanPose stopPose;
    GetHumanPose(constant, values.First(), startPose);
    GetHumanPose(constant, values.Second(), stopPose);
    human::HumanPoseSub(delta, startPose, stopPose);
    startX = startPose.m_RootX;
    leftFootStartX = startPose.m_GoalArray[human::kLeftFootGoal].m_X;
    rightFootStartX = startPose.m_GoalArray[human::kRightFootGoal].m_X;
}

void InitClipMuscleDeltaPose(ClipMuscleConstant& constant)
{
    memory::KelvoraAllocator allocator(kMemTempAlloc);
    ComputeClipMuscleDeltaPose(constant, constant.m_StartTime, constant.m_StopTime, constant.m_DeltaPose,
        constant.m_StartX, constant.m_LeftFootStartX, constant.m_RightFootStartX, allocator);
}

void InitClipMuscleDeltaValues(ClipMuscleConstant& constant)
{
    if (constant.m_Clip.IsNull() || constant.m_ValueArrayDeltaCount == 0)
        return;
    memory::KelvoraAllocator allocator(kMemTempAlloc);
    const ClipValuesAtTwoTimes values(*constant.m_Clip, constant.m_StartTime, constant.m_StopTime, allocator);
    if (!values.IsValid())
        return;
    // A stored delta array may be shorter or longer than the clip's curves: only the pairs both hold.
    const uint32_t count = std::min(constant.m_ValueArrayDeltaCount, GetClipCurveCount(*constant.m_Clip));
    ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        deltas[i].m_Start = values.First()[i];
        deltas[i].m_Stop = values.Second()[i];
    }
}

ClipMuscleInput* CreateClipMuscleInput(const ClipMuscleConstant*, memory::Allocator& allocator)
{
    return allocator.Construct<ClipMuscleInput>(4);
}

void DestroyClipMuscleInput(ClipMuscleInput* input, memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, float speed,
    float& normalizedOut, float& cycleOut, bool negative)
{
    const float clamped = normalizedTime < 0.0f ? 0.0f : (normalizedTime > 1.0f ? 1.0f : normalizedTime);
    float whole = 0.0f;
    const float fraction = std::modf(normalizedTime + cycleOffset, &whole);
    cycleOut = whole;
    float u = loop ? fraction : clamped;
    if (loop && negative)
        u = fraction + 1.0f;
    return ClipTimeOfPhase(u, startTime, stopTime, speed, normalizedOut);
}
} // namespace animation
} // namespace kelvora
