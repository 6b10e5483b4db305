#include "Modules/Animation/Legacy/AnimationState.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Just above the use threshold 1e-4: a state put back for its one extra sample after a stop counts
// as used but contributes next to nothing.
const uint32_t kUnstoppedWeightBits = 0x38D1ECC8u;

float UnstoppedWeight()
{
    float weight;
    std::memcpy(&weight, &kUnstoppedWeightBits, sizeof(weight));
    return weight;
}

double CurrentGlobalTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int SignOf(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

double PingPongDouble(double time, double start, double stop)
{
    return PingPong(static_cast<float>(time), static_cast<float>(start), static_cast<float>(stop));
}
} // namespace

double WrapTime(double time, const std::pair<float, float>& range, int wrapMode)
{
    const double start = range.first;
    const double stop = range.second;
    if (time >= start && time < stop)
        return time;
    switch (wrapMode)
    {
    case kWrapLoop:
    {
        const double length = stop - start;
        const double local = time - start;
        return local - std::floor(local / length) * length + start;
    }
    case kWrapOnce:
    case kWrapClampForever:
        return time < start ? start : stop;
    case kWrapPingPong:
        return PingPongDouble(time, start, stop);
    default:
        return time;
    }
}

AnimationState::AnimationState()
    : m_Curves(nullptr)
    , m_Weight(0.0f)
    , m_WrappedTime(0.0f)
    , m_Time(0.0)
    , m_LastGlobalTime(0.0)
    , m_Layer(0)
    , m_Speed(1.0f)
    , m_SyncedSpeed(1.0f)
    , m_StopTime(0.0f)
    , m_FadeOutLength(0.0f)
    , m_TargetWeight(0.0f)
    , m_Flags(0)
    , m_CloneFlags(0)
    , m_EventIndex(-1)
    , m_DirtyMask(0)
    , m_WrapMode(0)
    , m_BlendMode(0)
    , m_WeightDelta(0.0f)
    , m_StoppedTime(0.0f)
    , m_SavedWeight(0.0f)
    , m_Range(0.0f, 0.0f)
    , m_Clip(nullptr)
{
    m_ClipNode.SetData(this);
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    CleanupCurves();
    m_ClipNode.RemoveFromList();
    Scripting::ReleaseTrackedReference(*this);
}

void AnimationState::Init(const VeltoStr& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_CloneFlags = isClone ? 1 : 0;
    m_Flags &= ~kHasEvents;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipNode.RemoveFromList();
        clip->GetAnimationStateList().push_back(m_ClipNode);
        m_Name = name;
        if (!clip->GetEvents().empty())
            m_Flags |= kHasEvents;
    }
    m_EventIndex = -1;
    SetEventCursor(kEventSearch);
    m_Time = 0.0;
    m_BlendMode = kBlend;
    m_Layer = 0;
    m_LastGlobalTime = globalTime;
    m_Flags &= (kOwnsCurves | kHasEvents);
    m_Speed = 1.0f;
    m_SyncedSpeed = 1.0f;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    SetWrapMode(wrapMode);
    SetTime(0.0);
    m_DirtyMask = kRebuildCurves | kResortStates;
}

void AnimationState::InitializeClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationState::DidModifyAnimationClip);
}

void AnimationState::CleanupClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
}

void AnimationState::DidModifyAnimationClip(AnimationClip* clip, List<ListNode<AnimationState>>& states)
{
    for (ListNode<AnimationState>& node : states)
    {
        AnimationState& state = *node.GetData();
        if (clip != nullptr)
        {
            state.m_Range = clip->GetRange();
            state.SetFlag(kHasEvents, !clip->GetEvents().empty());
        }
        else
        {
            state.m_Clip = nullptr;
            state.m_Flags &= ~kHasEvents;
        }
        state.m_DirtyMask |= kRebuildCurves;
    }
    if (clip == nullptr)
        states.clear();
}

void AnimationState::AllocateCurves(int count)
{
    CleanupCurves();
    if (count <= 0)
        return;
    m_Curves = static_cast<Curve*>(VELTO_MALLOC(kMemAnimation, sizeof(Curve) * count));
    std::memset(m_Curves, 0, sizeof(Curve) * count);
    m_Flags |= kOwnsCurves;
}

void AnimationState::SetClonedCurves(AnimationState& source)
{
    CleanupCurves();
    m_Curves = source.m_Curves;
}

void AnimationState::CleanupCurves()
{
    if ((m_Flags & kOwnsCurves) != 0)
        VELTO_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    m_Flags &= ~kOwnsCurves;
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !GetEnabled())
        m_LastGlobalTime = CurrentGlobalTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetTime(double time)
{
    m_Time = time;
    m_WrappedTime = static_cast<float>(WrapTime(time, m_Range, m_WrapMode));
    SetEventCursor(kEventSearch);
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = static_cast<float>(WrapTime(m_Time, m_Range, mode));
    SetupStopTime();
}

void AnimationState::SetupStopTime()
{
    const float infinity = std::numeric_limits<float>::infinity();
    if (m_WrapMode != kWrapDefault && m_WrapMode != kWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? infinity : -infinity;
    else
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
}

void AnimationState::SetSpeed(float speed)
{
    const int cursor = GetEventCursor();
    if (cursor != kEventHeld)
    {
        if (SignOf(m_Speed) != SignOf(speed))
            SetEventCursor(kEventSearch);
    }
    else if (speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        if (m_WrapMode == kWrapPingPong)
        {
            const double length = m_Range.second - m_Range.first;
            const double cycle = std::floor((m_Time - m_Range.first) / length);
            if (std::fmod(std::fabs(cycle), 2.0) == 1.0)
                direction = -direction;
        }
        SetEventCursor(kEventIndexValid);
        m_EventIndex += direction;
    }
    m_Speed = speed;
    m_SyncedSpeed = speed;
    SetupStopTime();
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    const float rate = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    const bool keepFasterFade
        = IsFading() && std::fabs(m_TargetWeight - target) <= 1e-4f && std::fabs(m_WeightDelta) > std::fabs(rate);
    if (!keepFasterFade)
        m_WeightDelta = rate;
    m_TargetWeight = target;
    m_Flags |= kFading;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    m_Flags &= ~kFadeOutStarted;
    if (std::fabs(m_WeightDelta) <= 1e-4f)
        m_WeightDelta = 100000.0f;
}

void AnimationState::SetWeightTargetImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kStopWhenFaded, stopWhenFaded);
    m_Flags &= ~(kFading | kFadeOutStarted);
}

bool AnimationState::UpdateBlendingWeight(float deltaTime, bool finish)
{
    m_Weight += deltaTime * m_WeightDelta;
    const bool ended = finish || (m_WeightDelta > 0.0f && m_Weight > m_TargetWeight)
        || (m_WeightDelta <= 0.0f && m_Weight < m_TargetWeight);
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    m_Flags &= ~(kFading | kFadeOutStarted);
    if ((m_Flags & kStopWhenFaded) != 0)
    {
        m_StoppedTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool stopped = false;
    if (!GetFadeOutStarted() && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        const float overshoot = m_Speed >= 0.0f ? static_cast<float>(m_Time - (m_StopTime - m_FadeOutLength))
                                                : static_cast<float>((m_StopTime + m_FadeOutLength) - m_Time);
        if (overshoot > 0.0f)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            m_Flags |= kFadeOutStarted;
            stopped = UpdateBlendingWeight(overshoot, m_FadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        return UpdateBlendingWeight(deltaTime, false);
    return stopped;
}

void AnimationState::Stop()
{
    if (GetEnabled() && GetAutoCleanup())
        m_Flags |= kDeletePending;
    m_Flags &= ~kEnabled;
    SetTime(0.0);
    m_Flags &= ~(kFading | kStopWhenFaded);
}

bool AnimationState::UpdateAnimationState(double globalTime, Animation& component)
{
    const float deltaTime = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = deltaTime * m_SyncedSpeed;
    if (step != 0.0f)
    {
        const double timeBeforeStep = m_Time;
        m_Time += step;
        const float provisional = m_WrappedTime + step;
        float wrapped = provisional;
        switch (m_WrapMode)
        {
        case kWrapLoop:
            if (provisional >= m_Range.second || provisional < m_Range.first)
                wrapped = static_cast<float>(WrapTime(m_Time, m_Range, kWrapLoop));
            break;
        case kWrapOnce:
        case kWrapClampForever:
            wrapped = static_cast<float>(std::min<double>(std::max<double>(m_Time, m_Range.first), m_Range.second));
            break;
        case kWrapDefault:
            break;
        case kWrapPingPong:
            wrapped = static_cast<float>(PingPongDouble(m_Time, m_Range.first, m_Range.second));
            break;
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        const float wrappedBefore = m_WrappedTime;
        if (HasEvents() && m_Clip != nullptr)
            FireEventsOfStep(m_Time, wrapped, provisional, component, timeBeforeStep);
        if (m_WrappedTime == wrappedBefore)
            m_WrappedTime = wrapped;
    }
    return UpdateFading(deltaTime);
}

void AnimationState::SetupUnstoppedState()
{
    std::swap(m_StoppedTime, m_WrappedTime);
    m_Flags |= kEnabled;
    m_SavedWeight = m_Weight;
    m_Weight = UnstoppedWeight();
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_StoppedTime, m_WrappedTime);
    m_Flags &= ~kEnabled;
    m_Weight = m_SavedWeight;
}

void AnimationState::AddMixingTransform(Velto::Transform& transform, bool recursive)
{
    m_MixingTransforms.insert(std::make_pair(transform.GetInstanceID(), recursive));
    m_DirtyMask |= kRebuildCurves;
}

void AnimationState::RemoveMixingTransform(Velto::Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
        ErrorStringMsg("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. You can "
                       "only remove transforms that have been added through AddMixingTransform",
            transform.GetName());
    m_DirtyMask |= kRebuildCurves;
}

bool AnimationState::ShouldMixTransform(Velto::Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        Velto::Transform* mixing = dynamic_cast<Velto::Transform*>(Object::IDToPointer(entry.first));
        if (mixing == nullptr)
            continue;
        if (entry.second)
        {
            for (Velto::Transform* t = &transform; t != nullptr; t = t->GetParent())
                if (t == mixing)
                    return true;
        }
        else if (mixing == &transform)
            return true;
    }
    return false;
}
