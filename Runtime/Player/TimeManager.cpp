#include "Runtime/Player/TimeManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const float kDefaultFixedDeltaTime = 0.02f;
const float kDefaultMaximumTimestep = 1.0f / 3.0f;
const float kDefaultTimeScale = 1.0f;
const float kMinimumFixedDeltaTime = 0.0001f;
const float kMaximumFixedDeltaTime = 10.0f;
const float kMinimumDeltaTime = 0.00001f;
const float kMaximumTimeScale = 100.0f;
// A frame right after a pause advances by this, scaled.
const float kPauseStep = 0.02f;
// The frame limiter stops this much short of the frame's length, so that a frame is never late
// because of the sleep's own overshoot.
const double kSyncMargin = 0.0001;
// Clock reads between two checks that the clock still moves while the limiter spins.
const int kSpinReadsPerCheck = 1000;
// The last guard on one frame's fixed steps, whatever the stored values: three times what a frame
// of the largest time scale needs at the finest step and the default maximum step.
const uint32_t kMaximumFixedStepsPerFrame = 1000000;

void PlatformSleep(double seconds)
{
    Thread::Sleep(seconds);
}

const TimeManagerClock kPlatformClock = { &GetTimeSinceStartup, &PlatformSleep };
const TimeManagerClock* s_Clock = &kPlatformClock;

double Now()
{
    return s_Clock->now();
}
} // namespace

void SetTimeManagerClock(const TimeManagerClock* clock)
{
    s_Clock = clock != nullptr ? clock : &kPlatformClock;
}

float CalcInvDeltaTime(float deltaTime)
{
    return deltaTime > kMinimumDeltaTime ? 1.0f / deltaTime : 1.0f;
}

void CalcSmoothDeltaTime(TimeManager::TimeHolder& time)
{
    time.m_SmoothingWeight = 0.2f + 0.8f * time.m_SmoothingWeight;
    const float k = 0.2f / time.m_SmoothingWeight;
    time.m_SmoothDeltaTime = (1.0f - k) * time.m_SmoothDeltaTime + k * time.m_DeltaTime;
}

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_FirstFrameAfterReset(true)
    , m_FirstFrameAfterPause(true)
    , m_FirstFixedFrameAfterReset(true)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_CaptureFramerate(0)
    , m_ZeroTime(0.0)
    , m_RealZeroTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_Realtime(0.0)
    , m_RealtimeDelta(0.0)
    , m_IsInsideFixed(false)
    , m_TimeScale(kDefaultTimeScale)
    , m_MaximumTimestep(kDefaultMaximumTimestep)
    , m_LastSyncEnd(0.0)
    , m_VSyncFrameRate(-1)
    , m_FixedStepsThisFrame(0)
    , m_FixedStepLimit(kMaximumFixedStepsPerFrame)
{
    SetDefaults();
    ResetTime(IsWorldPlaying());
}

TimeManager::~TimeManager()
{
    if (&GetTimeSource() == this)
        SetTimeSource(nullptr);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
IMPLEMENT_OBJECT_CLASS(TimeManager)

void TimeManager::SetDefaults()
{
    m_FixedTime.m_DeltaTime = kDefaultFixedDeltaTime;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_TimeScale = kDefaultTimeScale;
}

void TimeManager::Reset()
{
    Super::Reset();
    SetDefaults();
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    // The object layer's clocks read this manager from now on.
    SetTimeSource(this);
}

void TimeManager::RefuseStoredValue(float& value, float fallback, const char* field, const char* reason)
{
    const VeltoStr path
        = GetPersistentManagerPtr() != nullptr ? GetPersistentManager().GetPathName(GetInstanceID()) : VeltoStr();
    const std::string file = path.empty() ? std::string() : " of '" + std::string(path.c_str()) + "'";
    DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
        "The time manager%s stores %s %g, %s: %g is used instead.", file.c_str(), field, static_cast<double>(value),
        reason, static_cast<double>(fallback));
    value = fallback;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Every stored value is held to what its setter takes: a damaged one that got through would
    // make frames of endless or countless fixed steps.
    if (!std::isfinite(m_FixedTime.m_DeltaTime))
        RefuseStoredValue(m_FixedTime.m_DeltaTime, kDefaultFixedDeltaTime, "the fixed timestep", "no finite number");
    if (!std::isfinite(m_MaximumTimestep))
        RefuseStoredValue(
            m_MaximumTimestep, kDefaultMaximumTimestep, "the maximum allowed timestep", "no finite number");
    if (!(m_TimeScale >= 0.0f && m_TimeScale <= kMaximumTimeScale))
        RefuseStoredValue(m_TimeScale, kDefaultTimeScale, "the time scale", "outside 0 to 100");
    m_FixedTime.m_DeltaTime
        = std::min(std::max(m_FixedTime.m_DeltaTime, kMinimumFixedDeltaTime), kMaximumFixedDeltaTime);
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedTime.m_DeltaTime);
}

void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.m_DeltaTime = playing ? kDefaultFixedDeltaTime : 0.0f;
    m_DynamicTime.m_InvDeltaTime = playing ? 1.0f / kDefaultFixedDeltaTime : 0.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;
    m_DynamicTime.m_CurTime = 0.0;
    m_DynamicTime.m_LastTime = 0.0;
    m_FixedTime.m_CurTime = 0.0;
    m_FixedTime.m_LastTime = 0.0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_ActiveTime = m_DynamicTime;
    m_IsInsideFixed = false;
    m_FixedStepsThisFrame = 0;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_ZeroTime = m_RealZeroTime = Now();
    m_LevelLoadOffset = 0.0;
    m_CaptureFramerate = 0;
    m_Realtime = 0.0;
    m_RealtimeDelta = 0.0;
}

void TimeManager::AdvanceDynamicTime(double newTime)
{
    m_DynamicTime.m_LastTime = m_DynamicTime.m_CurTime;
    m_DynamicTime.m_CurTime = newTime;
    m_DynamicTime.m_DeltaTime = static_cast<float>(m_DynamicTime.m_CurTime - m_DynamicTime.m_LastTime);
    m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);
    CalcSmoothDeltaTime(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double now = Now();
    const double previousRealtime = m_Realtime;
    m_Realtime = now - m_RealZeroTime;
    m_RealtimeDelta = m_Realtime - previousRealtime;

    const double current = m_DynamicTime.m_CurTime;
    double newTime;
    if (m_CaptureFramerate > 0)
        newTime = current + (1.0f / static_cast<float>(m_CaptureFramerate)) * m_TimeScale;
    else if (m_FirstFrameAfterReset)
    {
        // Time stands still on the first frame after a reset or a scene load.
        m_FirstFrameAfterReset = false;
        return;
    }
    else if (m_FirstFrameAfterPause)
        newTime = current + kPauseStep * m_TimeScale;
    else
    {
        const double elapsed = (now - m_ZeroTime) - current;
        if (elapsed > m_MaximumTimestep)
            newTime = current + m_MaximumTimestep * m_TimeScale;
        else if (elapsed < kMinimumDeltaTime)
            newTime = current + kMinimumDeltaTime * m_TimeScale;
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            newTime = now - m_ZeroTime;
        else
            newTime = current + static_cast<float>(elapsed) * m_TimeScale;
    }

    AdvanceDynamicTime(newTime);
    // A clamped or scaled step moves the origin, so game time stays wall time since the origin.
    m_ZeroTime = now - m_DynamicTime.m_CurTime;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        m_DynamicTime.m_SmoothingWeight = 0.0f;
    }
}

uint32_t TimeManager::FixedStepLimit() const
{
    // A frame advances by at most the largest of its steps, scaled: the maximum step, the step
    // after a pause or the capture step. Its fixed steps cover that, the one step left over from
    // the frame before and the one that runs without advancing after a reset.
    double frameStep = std::max(m_MaximumTimestep, kPauseStep);
    if (m_CaptureFramerate > 0)
        frameStep = std::max(frameStep, 1.0 / m_CaptureFramerate);
    const double steps = std::ceil(frameStep * std::fabs(m_TimeScale) / m_FixedTime.m_DeltaTime) + 2.0;
    // Written so that a step count that is no number takes the guard too.
    if (!(steps < kMaximumFixedStepsPerFrame))
        return kMaximumFixedStepsPerFrame;
    return static_cast<uint32_t>(steps);
}

void TimeManager::EndFixedSteps()
{
    m_ActiveTime = m_DynamicTime;
    m_IsInsideFixed = false;
    m_FixedStepsThisFrame = 0;
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurTime + m_FixedTime.m_DeltaTime;
    if (next > m_DynamicTime.m_CurTime && !m_FirstFixedFrameAfterReset)
    {
        EndFixedSteps();
        return false;
    }
    if (m_FixedStepsThisFrame == 0)
        m_FixedStepLimit = FixedStepLimit();
    if (m_FixedStepsThisFrame >= m_FixedStepLimit)
    {
        // Time the frame's steps cannot cover (a jump of the frame time, or times so large that
        // a step no longer moves them) is dropped: the fixed time catches up with the frame.
        m_FixedTime.m_CurTime = m_DynamicTime.m_CurTime;
        EndFixedSteps();
        return false;
    }
    ++m_FixedStepsThisFrame;
    m_FixedTime.m_LastTime = m_FixedTime.m_CurTime;
    // The first fixed step after a reset runs without advancing the fixed time.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurTime = next;
    m_ActiveTime = m_FixedTime;
    m_IsInsideFixed = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::Sync(float frameRate, bool)
{
    double now = Now();
    if (frameRate <= 0.0f)
    {
        m_LastSyncEnd = now;
        return;
    }
    const double wait = 1.0 / frameRate - kSyncMargin;
    if (std::fabs(static_cast<float>(now) - static_cast<float>(m_LastSyncEnd)) <= 1e-6f && IsHumanControllingUs())
    {
        m_LastSyncEnd = now;
        return;
    }
    // A clock that stepped back behind the last sync point cannot say how long the frame took:
    // the cadence starts again from now, so the wait is at most one frame's, never the step.
    if (now < m_LastSyncEnd)
        m_LastSyncEnd = now;
    const double elapsed = now - m_LastSyncEnd;
    if (elapsed >= wait)
    {
        // A late frame starts the cadence again from its own end.
        m_LastSyncEnd = now;
        return;
    }
    const double beforeSleep = now;
    s_Clock->sleep(wait - elapsed);
    now = Now();
    // A clock that stepped back across the sleep cannot say how much of it passed: it counts whole.
    if (now < beforeSleep)
        m_LastSyncEnd = now - wait;
    double lastRead = now;
    double lastChecked = now;
    int reads = 0;
    for (; now - m_LastSyncEnd < wait; now = Now())
    {
        // A step back while spinning moves the sync point with it, so the time already waited
        // still counts and the rest of the wait stays what it was.
        if (now < lastRead)
            m_LastSyncEnd -= lastRead - now;
        lastRead = now;
        if (++reads < kSpinReadsPerCheck)
            continue;
        // A clock that stopped would spin for ever.
        if (now == lastChecked)
        {
            m_LastSyncEnd = now;
            return;
        }
        lastChecked = now;
        reads = 0;
    }
    // An on-time frame keeps the exact cadence.
    m_LastSyncEnd += wait;
}

void TimeManager::SetPause(bool)
{
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTime(double time)
{
    AdvanceDynamicTime(time);
    m_ZeroTime = Now() - m_DynamicTime.m_CurTime;
}

void TimeManager::SetDeltaTimeHack(float deltaTime)
{
    m_ActiveTime.m_DeltaTime = std::max(deltaTime, kMinimumDeltaTime);
    m_ActiveTime.m_InvDeltaTime = CalcInvDeltaTime(m_ActiveTime.m_DeltaTime);
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::SetFixedDeltaTime(float deltaTime)
{
    // A clamp would let no number through.
    if (std::isnan(deltaTime))
    {
        ErrorString("Time.fixedDeltaTime must be a number.");
        return;
    }
    deltaTime = std::min(std::max(deltaTime, kMinimumFixedDeltaTime), kMaximumFixedDeltaTime);
    m_FixedTime.m_DeltaTime = deltaTime;
    m_FixedTime.m_SmoothDeltaTime = deltaTime;
    m_FixedTime.m_InvDeltaTime = 1.0f / deltaTime;
    SetMaximumDeltaTime(m_MaximumTimestep);
}

void TimeManager::SetMaximumDeltaTime(float deltaTime)
{
    if (std::isnan(deltaTime))
    {
        ErrorString("Time.maximumDeltaTime must be a number.");
        return;
    }
    m_MaximumTimestep = std::max(deltaTime, m_FixedTime.m_DeltaTime);
}

void TimeManager::DidFinishLoadingScene()
{
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_LevelLoadOffset = -m_DynamicTime.m_CurTime;
}

double TimeManager::GetRealtime() const
{
    return Now() - m_RealZeroTime;
}

TimeManager* GetTimeManagerPtr()
{
    Object* manager = GetManagerFromContext(kTimeManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDTimeManager) ? static_cast<TimeManager*>(manager)
                                                                             : nullptr;
}

TimeManager& GetTimeManager()
{
    TimeManager* manager = GetTimeManagerPtr();
    Assert(manager != nullptr);
    return *manager;
}

void RegisterClass_TimeManager()
{
    Object::RegisterInitializeClassCallback(
        kClassIDTimeManager, &TimeManager::RegisterClass, nullptr, nullptr, nullptr);
}
