#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Mono/TrackedReference.h"

#include <cstdint>
#include <map>
#include <utility>

class Animation;
class AnimationClip;
namespace Velto
{
class Transform;
}

// The legacy wrap modes of a state (and of a clip and the component).
enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8
};

// A time after wrapping into [range.first, range.second) by the wrap mode; times inside the range and
// times of the default (or an unknown) mode come back unchanged.
double WrapTime(double time, const std::pair<float, float>& range, int wrapMode);

// The playback of one clip inside one legacy Animation: time and wrapping, speed, the weight and the
// fade moving it, layer and blend mode, the transforms it is restricted to, its cursor in the clip's
// events and the table mapping the component's bound curves to the clip's curves. The component
// creates, owns and destroys it; scripts reach it through a managed tracked reference.
class AnimationState : public TrackedReferenceBase
{
public:
    // Entries point at the clip's quaternion, Vector3 or float curve; the bound curve's kind says which.
    typedef void* Curve;

    enum Flags
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kAutoCleanup = 1 << 3,
        kOwnsCurves = 1 << 4,
        kFadeOutStarted = 1 << 5,
        kDeletePending = 1 << 6,
        kHasEvents = 1 << 7
    };
    // Event cursor values (clone flags bits 1-2).
    enum EventCursor
    {
        kEventIndexValid = 0,
        kEventSearch = 2,
        kEventNotFound = 4,
        kEventHeld = 6
    };
    enum DirtyBits
    {
        kRebuildCurves = 1,
        kResortStates = 2
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const VeltoStr& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    // The clip-modification callback; registered at class initialisation.
    static void InitializeClass();
    static void CleanupClass();
    static void DidModifyAnimationClip(AnimationClip* clip, List<ListNode<AnimationState>>& states);

    void AllocateCurves(int count);
    void SetClonedCurves(AnimationState& source);
    void CleanupCurves();
    Curve* GetCurves() { return m_Curves; }

    // ---- playback ----
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetTime(double time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    // Sets speed and synced speed without touching the stop time or the event cursor.
    void SetSpeedDirect(float speed) { m_Speed = m_SyncedSpeed = speed; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetupStopTime();
    float GetStopTime() const { return m_StopTime; }

    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    void SetupFadeout(float length) { m_FadeOutLength = length; }
    bool UpdateBlendingWeight(float deltaTime, bool finish);
    bool UpdateFading(float deltaTime);
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeightDelta() const { return m_WeightDelta; }
    float GetTargetWeight() const { return m_TargetWeight; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }

    void Stop();
    bool ShouldUse() const { return m_Clip != nullptr && GetEnabled() && m_Weight > 1e-4f; }
    // Advances by the global time passed since the last update; true when a fade stopped the state.
    bool UpdateAnimationState(double globalTime, Animation& component);
    void SetupUnstoppedState();
    void CleanupUnstoppedState();

    // ---- events ----
    // Fires the clip's events from the cursor up to limit in one direction; false when a callback
    // changed the state's time or direction.
    bool FireEvents(float deltaTime, float limit, bool forward, Animation& component, float offsetTime,
        double offsetGlobalTime, bool reverse);
    int GetEventIndex() const { return m_EventIndex; }
    int GetEventCursor() const { return m_CloneFlags & 6; }

    // ---- mixing transforms ----
    void AddMixingTransform(Velto::Transform& transform, bool recursive);
    void RemoveMixingTransform(Velto::Transform& transform);
    bool ShouldMixTransform(Velto::Transform& transform) const;

    // ---- plain values ----
    AnimationClip* GetClip() const { return m_Clip; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    float GetLength() const { return m_Range.second; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_DirtyMask |= kResortStates;
    }
    void SetLayerNoDirty(int layer) { m_Layer = layer; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    const VeltoStr& GetName() const { return m_Name; }
    void SetName(const VeltoStr& name) { m_Name = name; }
    const VeltoStr& GetParentName() const { return m_ParentName; }
    void SetParentName(const VeltoStr& name) { m_ParentName = name; }
    bool IsClone() const { return (m_CloneFlags & 1) != 0; }
    bool GetAutoCleanup() const { return (m_Flags & kAutoCleanup) != 0; }
    void SetAutoCleanup() { m_Flags |= kAutoCleanup; }
    bool IsDeletePending() const { return (m_Flags & kDeletePending) != 0; }
    void MarkDeletePending() { m_Flags |= kDeletePending; }
    bool HasEvents() const { return (m_Flags & kHasEvents) != 0; }
    int GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(int mask) { m_DirtyMask = mask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    bool GetFadeOutStarted() const { return (m_Flags & kFadeOutStarted) != 0; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }

private:
    void SetEventCursor(int cursor) { m_CloneFlags = static_cast<uint8_t>((m_CloneFlags & ~6) | cursor); }
    void SetFlag(int flag, bool value) { m_Flags = static_cast<uint8_t>(value ? (m_Flags | flag) : (m_Flags & ~flag)); }
    void FireEventsOfStep(
        double unwrappedTime, float wrapped, float provisional, Animation& component, double timeBeforeStep);

    Curve* m_Curves;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastGlobalTime;
    int m_Layer;
    float m_Speed;
    float m_SyncedSpeed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_TargetWeight;
    uint8_t m_Flags;
    uint8_t m_CloneFlags;
    int m_EventIndex;
    int m_DirtyMask;
    int m_WrapMode;
    int m_BlendMode;
    float m_WeightDelta;
    float m_StoppedTime;
    float m_SavedWeight;
    std::pair<float, float> m_Range;
    AnimationClip* m_Clip;
    ListNode<AnimationState> m_ClipNode;
    VeltoStr m_Name;
    VeltoStr m_ParentName;
    // Transform instance id to whether its children are included.
    std::map<int, bool> m_MixingTransforms;
};
