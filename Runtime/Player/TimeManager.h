#pragma once

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/TimeSource.h"

// The wall clock the time manager reads and the way it waits, replaceable so that tests can
// script time. Both default to the platform's clock and thread sleep.
struct TimeManagerClock
{
    double (*now)();
    void (*sleep)(double seconds);
};
// Null restores the platform's clock.
void SetTimeManagerClock(const TimeManagerClock* clock);

// Turns the wall clock into game time (context slot 7): the per-frame record, the fixed-step
// record and the active one that game code reads, the time scale and the steps' limits, and the
// frame-rate keeping used when vsync does not. All times are seconds in doubles (64-bit), so
// nothing wraps; only the stored fields are floats.
class TimeManager : public GlobalGameManager, public TimeSource
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)

    struct TimeHolder
    {
        double m_CurTime = 0.0;
        double m_LastTime = 0.0;
        float m_DeltaTime = 0.0f;
        float m_SmoothDeltaTime = 0.0f;
        float m_SmoothingWeight = 0.0f;
        float m_InvDeltaTime = 0.0f;
    };

    TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TimeManager() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Once per frame, first in the player loop.
    void Update();
    // Waits until 1/frameRate - 0.0001 s after the previous sync point; frameRate <= 0 only
    // records the time. vsyncActive is not used.
    void Sync(float frameRate, bool vsyncActive);
    // One fixed step when it is due: true while the player loop should run another. A frame runs
    // at most the steps that its largest advance needs, however large or damaged the times are.
    bool StepFixedTime();
    void ResetTime(bool playing);
    // Pausing and resuming both make the next frame advance by 0.02 x time scale.
    void SetPause(bool pause);
    void SetTime(double time);
    void SetDeltaTimeHack(float deltaTime);
    // Keeps the old value and logs an error outside 0..100.
    void SetTimeScale(float scale);
    // Clamped to 0.0001..10; raises the maximum step when it falls below.
    void SetFixedDeltaTime(float deltaTime);
    void SetMaximumDeltaTime(float deltaTime);
    void DidFinishLoadingScene();
    // Wall seconds since the last reset.
    double GetRealtime() const;

    // What the time manager's readers ask.
    double GetCurTime() const { return m_ActiveTime.m_CurTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    // The frame's wall-clock time since the reset, and its step, unaffected by the time scale.
    double GetUnscaledTime() const { return m_Realtime; }
    double GetUnscaledDeltaTime() const { return m_RealtimeDelta; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }
    double GetTimeSinceSceneLoad() const { return m_DynamicTime.m_CurTime + m_LevelLoadOffset; }
    bool IsInsideFixedStep() const { return m_IsInsideFixed; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    double GetZeroTime() const { return m_ZeroTime; }
    double GetLastSyncTime() const { return m_LastSyncEnd; }
    // Written by the player loop every frame: the rate vsync imposes, 0 without vsync.
    void SetVSyncFrameRate(int rate) { m_VSyncFrameRate = rate; }
    int GetVSyncFrameRate() const { return m_VSyncFrameRate; }
    const TimeHolder& GetDynamicTimeHolder() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }

    // ---- TimeSource ----
    double GetFixedTime() const override { return m_FixedTime.m_CurTime; }
    double GetFrameTime() const override { return m_DynamicTime.m_CurTime; }
    double GetActiveTime() const override { return m_ActiveTime.m_CurTime; }
    int GetFrameCount() const override { return m_FrameCount; }

private:
    // The three stored fields' defaults, shared by the constructor and Reset.
    void SetDefaults();
    // Moves the dynamic record to newTime and makes it the active one.
    void AdvanceDynamicTime(double newTime);
    // Logs a stored value that is refused, naming the file and the value, and puts the fallback
    // in its place.
    void RefuseStoredValue(float& value, float fallback, const char* field, const char* reason);
    // The most fixed steps one frame may run with the current values.
    uint32_t FixedStepLimit() const;
    // The fixed-step loop of this frame is over: the frame's record is the active one again.
    void EndFixedSteps();

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    double m_Realtime;
    double m_RealtimeDelta;
    bool m_IsInsideFixed;
    float m_TimeScale;
    float m_MaximumTimestep;
    double m_LastSyncEnd;
    int m_VSyncFrameRate;
    uint32_t m_FixedStepsThisFrame;
    uint32_t m_FixedStepLimit;
};

float CalcInvDeltaTime(float deltaTime);
void CalcSmoothDeltaTime(TimeManager::TimeHolder& time);

// The manager of slot 7; only valid once the settings are loaded.
TimeManager& GetTimeManager();
// Null while slot 7 holds no time manager.
TimeManager* GetTimeManagerPtr();
void RegisterClass_TimeManager();

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
}
