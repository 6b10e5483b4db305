#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Interfaces/IAudio.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/MessageLoop.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/WebScripting.h"

#include <cmath>

namespace
{
// Manager-context slots whose managers take a network update each frame.
const int kNetworkManagerSlot = 13;
const int kMasterServerInterfaceSlot = 14;
// Render buffers unused for this many frames are released.
const int kRenderBufferUnusedFrames = 15;
const float kMaximumFrameRate = 1000.0f;

bool s_InsidePlayerLoop = false;
// Set when a frame has been drawn and not yet shown.
bool s_FrameReady = false;
// Forces a present right after drawing (present mode 0) for the first frame and the frame after
// a resolution change.
bool s_PresentAfterDraw = true;
int s_TargetFrameRate = -1;
FrameStats s_FrameStats;

// Adds the time from construction to destruction to one sum of the frame's statistics.
class FrameStatTimer
{
public:
    explicit FrameStatTimer(uint64_t& sum)
        : m_Sum(sum)
        , m_Start(GetTimestamp())
    {
    }
    ~FrameStatTimer() { m_Sum += GetTimestamp() - m_Start; }
    FrameStatTimer(const FrameStatTimer&) = delete;
    FrameStatTimer& operator=(const FrameStatTimer&) = delete;

private:
    uint64_t& m_Sum;
    uint64_t m_Start;
};

inline void CallSlot(PlayerLoopSlot slot)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.slots[slot])
        callback();
}

bool IsDeviceValid()
{
    PlayerLoopDevice* device = GetPlayerLoopDevice();
    return device != nullptr && device->IsValidState();
}

void UpdateDelayedCalls(int modeMask)
{
    if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
        delayed->Update(modeMask);
}

void NetworkUpdateOfSlot(int slot)
{
    if (GameManager* manager = dynamic_cast<GameManager*>(GetManagerPtrFromContext(slot)))
        manager->NetworkUpdate();
}

void RunFixedSteps(bool worldPlaying)
{
    TimeManager* time = GetTimeManagerPtr();
    uint32_t steps = 0;
    while (time != nullptr && time->StepFixedTime())
    {
        ++steps;
        if (!worldPlaying)
            continue;
        CallSlot(kPlayerLoopDirectorFixedAdvanceTime);
        if (steps == 1)
            CallSlot(kPlayerLoopPhysicsResetInterpolatedTransforms);
        if (IAudio* audio = GetIAudio())
            audio->FixedUpdate();
        {
            FrameStatTimer timer(s_FrameStats.fixedBehaviourUpdate);
            if (AreBehaviourManagersCreated())
                GetFixedBehaviourManager().Update();
            CallSlot(kPlayerLoopDirectorStage0);
        }
        {
            FrameStatTimer timer(s_FrameStats.animation);
            CallSlot(kPlayerLoopAnimationUpdate);
        }
        CallSlot(kPlayerLoopVRFixedUpdate);
        {
            FrameStatTimer timer(s_FrameStats.physics);
            CallSlot(kPlayerLoopPhysicsFixedUpdate);
            CallSlot(kPlayerLoopPhysics2DFixedUpdate);
        }
        CallSlot(kPlayerLoopDirectorStage1);
        {
            FrameStatTimer timer(s_FrameStats.delayedCalls);
            UpdateDelayedCalls(DelayedCallManager::kDelayedCallFixedStep);
        }
    }
    s_FrameStats.fixedStepCount = steps;
}

void PlayerRenderOverlays(PlayerLoopDevice& device, PlayerLoopSteps* steps)
{
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    CallSlot(kPlayerLoopIMGUIRepaint);
    if (steps != nullptr)
        steps->RenderSoftwareCursor();
    device.SetSRGBWrite(sRGBWrite);
}

bool TextFieldHasInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}
} // namespace

bool IsInsidePlayerLoop()
{
    return s_InsidePlayerLoop;
}

const FrameStats& GetFrameStats()
{
    return s_FrameStats;
}

void SetTargetFrameRate(int rate)
{
    s_TargetFrameRate = rate;
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

int GetTargetFrameRateFromScripting()
{
    return s_TargetFrameRate;
}

int GetWantedVSyncCount()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetQualitySettingsCount() > 0 ? quality->GetCurrent().vSyncCount : 0;
}

int GetMaxSupportedVSyncCount()
{
    PlayerLoopDevice* device = GetPlayerLoopDevice();
    return device != nullptr ? device->GetMaxSupportedVSyncCount() : 0;
}

float GetActualTargetFrameRate(int vsyncCount)
{
    float rate;
    if (vsyncCount <= 0)
        rate = static_cast<float>(s_TargetFrameRate);
    else
    {
        PlayerLoopSteps* steps = GetPlayerLoopSteps();
        int refresh = steps != nullptr ? steps->GetRefreshRate() : 0;
        if (refresh <= 0)
            refresh = 60;
        rate = static_cast<float>(refresh) / static_cast<float>(vsyncCount);
    }
    if (rate <= 0.0f || rate > kMaximumFrameRate)
        rate = kMaximumFrameRate;
    return rate;
}

float GetActualTargetFrameRate()
{
    return GetActualTargetFrameRate(GetWantedVSyncCount());
}

void PlayerUpdateTime()
{
    const int vsync = GetWantedVSyncCount();
    const int maxVSync = GetMaxSupportedVSyncCount();
    const float rate = GetActualTargetFrameRate(vsync);
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    IVRDevice* vr = GetIVRDevice();
    const bool vrDisablesVSync = vr != nullptr && vr->GetDisableVSync();
    // The display keeps the rate only when it syncs at a count it supports.
    if (!vrDisablesVSync && (vsync == 0 || vsync > maxVSync))
        time->Sync(rate, vsync > 0);
    time->SetVSyncFrameRate(vsync > 0 ? static_cast<int>(rate) : 0);
    time->Update();
}

void PresentFrame()
{
    if (PlayerLoopDevice* device = GetPlayerLoopDevice())
        device->PresentFrame();
    s_FrameReady = false;
}

void PresentAndSync()
{
    PresentFrame();
    s_FrameStats = FrameStats();
}

void PresentBeforeUpdate(int presentMode)
{
    if (presentMode == 0 && s_FrameReady)
        PresentAndSync();
}

void PresentAfterDraw(int presentMode)
{
    if (presentMode == 1 || (presentMode == 0 && s_PresentAfterDraw))
        PresentAndSync();
    s_PresentAfterDraw = false;
}

void PlayerRender(bool presentNow)
{
    PlayerLoopDevice* device = GetPlayerLoopDevice();
    if (device == nullptr)
        return;
    while (!device->IsValidState())
    {
        if (!device->HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    PlayerLoopSteps* steps = GetPlayerLoopSteps();
    if (steps != nullptr)
    {
        steps->RenderOffscreenCameras();
        steps->SetBackBufferActive();
    }
    if (!device->IsInsideFrame())
        device->BeginFrame();
    if (steps != nullptr)
        steps->RenderCameras();
    CallSlot(kPlayerLoopCanvasRenderOverlays);
    PlayerRenderOverlays(*device, steps);
    if (steps != nullptr && steps->IsStereoscopic())
    {
        device->SetStereoTarget(1);
        PlayerRenderOverlays(*device, steps);
        device->SetStereoTarget(0);
    }
    device->EndGeometryJobFrame();
    if (steps != nullptr)
        steps->SetBackBufferActive();
    s_FrameReady = true;
    if (presentNow)
    {
        device->EndFrame();
        PresentFrame();
    }
}

void PlayerSendFrameComplete()
{
    UpdateDelayedCalls(DelayedCallManager::kDelayedCallEndOfFrame);
    CallSlot(kPlayerLoopVREndFrame);
}

void PlayerTakeScreenShots()
{
    if (PlayerLoopSteps* steps = GetPlayerLoopSteps())
        steps->TakeScreenShots();
}

void PlayerLoop(bool batchMode, bool performRendering, IHookEvent* hookEvent)
{
    PlayerUpdateTime();
    PlayerLoopSteps* steps = GetPlayerLoopSteps();
    if (steps != nullptr)
        steps->AsyncUploadTimeSlicedUpdate();
    CallSlot(kPlayerLoopFrameStartFirst);
    CallSlot(kPlayerLoopFrameStartSecond);

    if (s_InsidePlayerLoop)
    {
        ErrorString("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                    "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                    "troubleshoot it.");
        return;
    }
    s_InsidePlayerLoop = true;

    CallSlot(kPlayerLoopVRFrameStart);
    PlayerLoopDevice* device = GetPlayerLoopDevice();
    const int presentMode = device != nullptr ? device->GetPresentMode() : -1;

    CallSlot(kPlayerLoopCloudWebServicesUpdate);
    GetBackgroundJobQueue().ExecuteMainThreadJobs();

    if (!batchMode && steps != nullptr)
        steps->ProcessMouseInWindow();
    const bool worldPlaying = IsWorldPlaying();

    if (!batchMode)
        PresentBeforeUpdate(presentMode);
    if (presentMode == 0 && device != nullptr)
        device->ResetFrameStats();

    if (steps != nullptr)
        steps->UpdateWebStreams();
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
    if (steps != nullptr)
    {
        if (performRendering)
            steps->NotifyInvisibleRenderers();
        steps->GarbageCollectRenderBuffers(kRenderBufferUnusedFrames);
    }

    CallSlot(kPlayerLoopTextMeshGarbageCollect);
    CallSlot(kPlayerLoopCanvasUpdateRectTransforms);

    InputManager* input = GetInputManagerPtr();
    if (worldPlaying && input != nullptr)
        input->ProcessInput();

    {
        FrameStatTimer timer(s_FrameStats.delayedCalls);
        UpdateDelayedCalls(DelayedCallManager::kDelayedCallStartup);
    }

    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && std::fabs(time->GetTimeScale()) <= 1e-6f)
        CallSlot(kPlayerLoopPhysicsRefreshWhilePaused);

    if (MessageLoop* messages = GetMessageLoopPtr())
        messages->ExecuteQueuedJobs();

    CallSlot(kPlayerLoopDirectorAdvanceTime);
    RunFixedSteps(worldPlaying);

    if (worldPlaying)
    {
        CallSlot(kPlayerLoopPhysicsUpdate);
        CallSlot(kPlayerLoopPhysics2DUpdate);
    }

    const bool textFieldInputAtStart = TextFieldHasInput();
    CallSlot(kPlayerLoopIMGUISendQueuedEvents);

    if (worldPlaying && steps != nullptr)
    {
        BuildSettings* build = GetBuildSettingsPtr();
        if (build != nullptr && build->usesOnMouseEvents)
            steps->SendMouseEvents();
    }

    CallSlot(kPlayerLoopNavMeshUpdate);
    CallSlot(kPlayerLoopWindUpdate);

    const bool behaviours = AreBehaviourManagersCreated();
    {
        FrameStatTimer timer(s_FrameStats.behaviourUpdate);
        if (behaviours)
            GetBehaviourManager().Update();
        CallSlot(kPlayerLoopDirectorStage2);
    }
    {
        FrameStatTimer timer(s_FrameStats.delayedCalls);
        UpdateDelayedCalls(DelayedCallManager::kDelayedCallFrame);
    }
    CallSlot(kPlayerLoopNavMeshLateUpdate);

    if (worldPlaying)
    {
        {
            FrameStatTimer timer(s_FrameStats.animation);
            CallSlot(kPlayerLoopDirectorStage3);
            CallSlot(kPlayerLoopAnimationUpdate);
            CallSlot(kPlayerLoopDirectorStage4);
        }
        NetworkUpdateOfSlot(kNetworkManagerSlot);
        NetworkUpdateOfSlot(kMasterServerInterfaceSlot);
        CallSlot(kPlayerLoopUDPTransportUpdate);
    }

    CallSlot(kPlayerLoopParticleSystemBeginUpdateAll);
    {
        FrameStatTimer timer(s_FrameStats.behaviourUpdate);
        if (behaviours)
            GetLateBehaviourManager().Update();
        CallSlot(kPlayerLoopVRBeginFrame);
        CallSlot(kPlayerLoopVRUpdate);
        CallSlot(kPlayerLoopDirectorStage5);
    }
    {
        FrameStatTimer timer(s_FrameStats.delayedCalls);
        UpdateDelayedCalls(DelayedCallManager::kDelayedCallFrame);
    }

    CallSlot(kPlayerLoopCanvasUpdateRectTransforms);
    CallSlot(kPlayerLoopCanvasAlignRectTransformsWithCamera);
    CallSlot(kPlayerLoopCanvasWillRenderCanvases);

    if (IAudio* audio = GetIAudio())
        audio->Update();
    CallSlot(kPlayerLoopLegacyParticlesUpdate);
    if (performRendering && IsDeviceValid())
        CallSlot(kPlayerLoopPhysicsSkinnedClothUpdate);
    CallSlot(kPlayerLoopParticleSystemEndUpdateAll);
    if (steps != nullptr)
        steps->UpdateAllRenderers();
    CallSlot(kPlayerLoopAfterRendererUpdate);

    if (hookEvent != nullptr)
        hookEvent->Execute();
    {
        FrameStatTimer timer(s_FrameStats.skinning);
        if (performRendering && IsDeviceValid() && steps != nullptr)
            steps->UpdateAllSkinnedMeshes();
    }
    WebScripting::Get().ProcessSendMessages();
    if (behaviours)
        GetUpdateManager().Update();
    if (hookEvent != nullptr)
        hookEvent->Execute();

    CallSlot(kPlayerLoopCanvasEmitWorldGeometry);
    ExecuteOneJobInMainThread();
    CallSlot(kPlayerLoopCanvasEmitScreenSpaceCameraGeometry);

    if (performRendering)
    {
        FrameStatTimer timer(s_FrameStats.render);
        if (batchMode)
        {
            if (steps != nullptr)
                steps->BatchModeUpdate();
        }
        else
            PlayerRender(false);
        PlayerSendFrameComplete();
        PlayerTakeScreenShots();
        if (!batchMode)
        {
            if (device != nullptr)
                device->EndFrame();
            PresentAfterDraw(presentMode);
        }
    }

    if (steps != nullptr)
    {
        steps->ClearIntermediateRenderers();
        if (steps->ApplyRequestedResolution())
        {
            s_FrameReady = false;
            s_PresentAfterDraw = true;
        }
    }

    if (input != nullptr)
        input->InputEndFrame();
    if (steps != nullptr)
    {
        steps->ClearGUIEvents();
        steps->HandleShadersWithErrors();
    }
    if (input != nullptr && input->GetTextFieldInput() && !textFieldInputAtStart)
        input->ResetInputAxes();

    GetMemoryManager().FrameMaintenance(false);
    if (device != nullptr)
        device->SwapDynamicVBOBuffers();
    if (presentMode == 1 && device != nullptr)
        device->ResetFrameStats();

    s_InsidePlayerLoop = false;
}

void SceneLoadingLoop()
{
    Thread::Sleep(0.01);
}

void ResetPlayerLoopStateForTests()
{
    s_InsidePlayerLoop = false;
    s_FrameReady = false;
    s_PresentAfterDraw = true;
    s_TargetFrameRate = -1;
    s_FrameStats = FrameStats();
}
