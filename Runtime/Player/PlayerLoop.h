#pragma once

#include <cstdint>

// Something outside the engine that wants a call twice in each frame, around the skinning.
class IHookEvent
{
public:
    virtual void Execute() = 0;

protected:
    ~IHookEvent() { }
};

// Time spent in the frame's parts since the last present, in nanoseconds, and the number of fixed
// steps of the last frame.
struct FrameStats
{
    uint64_t fixedBehaviourUpdate;
    uint64_t physics;
    uint64_t behaviourUpdate;
    uint64_t delayedCalls;
    uint64_t skinning;
    uint64_t animation;
    uint64_t render;
    uint32_t fixedStepCount;
};

// One frame of the engine. The host entry passes (false, true, null).
void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hookEvent);
bool IsInsidePlayerLoop();

void PlayerRender(bool presentNow);
void PlayerSendFrameComplete();
void PlayerTakeScreenShots();
void PresentFrame();
// PresentFrame, then the frame's statistics start again.
void PresentAndSync();
void PresentBeforeUpdate(int presentMode);
void PresentAfterDraw(int presentMode);

void PlayerUpdateTime();
int GetWantedVSyncCount();
int GetMaxSupportedVSyncCount();
// The rate the time manager keeps: the target rate without vsync, else the display's rate over
// the vsync count; always in (0, 1000].
float GetActualTargetFrameRate(int vsyncCount);
float GetActualTargetFrameRate();

// -1 means no target.
void SetTargetFrameRate(int rate);
int GetTargetFrameRate();
int GetTargetFrameRateFromScripting();

const FrameStats& GetFrameStats();

// One step of a blocking wait for loads: sleeps 10 ms.
void SceneLoadingLoop();

// Back to the state of a fresh process (frame flags, target rate, statistics); for tests.
void ResetPlayerLoopStateForTests();
