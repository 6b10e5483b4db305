#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Interfaces/IApplication.h"
#include "Runtime/Core/Interfaces/IAudio.h"
#include "Runtime/Core/Interfaces/IClusterRenderer.h"
#include "Runtime/Core/Interfaces/IEnlighten.h"
#include "Runtime/Core/Interfaces/IIMGUI.h"
#include "Runtime/Core/Interfaces/INetwork.h"
#include "Runtime/Core/Interfaces/IParticleSystem.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Interfaces/ITerrainPhysics.h"
#include "Runtime/Core/Interfaces/ITextRendering.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Tests/Runtime/Core/Interfaces/StubVRDevice.h"

#include <gtest/gtest.h>

namespace
{
void ExpectEveryInterfaceNull()
{
    EXPECT_EQ(nullptr, GetIAnimation());
    EXPECT_EQ(nullptr, GetIAnimationStateNetworkProvider());
    EXPECT_EQ(nullptr, GetIApplication());
    EXPECT_EQ(nullptr, GetIEnlighten());
    EXPECT_EQ(nullptr, GetIIMGUI());
    EXPECT_EQ(nullptr, GetIPhysics2D());
    EXPECT_EQ(nullptr, GetIPhysics());
    EXPECT_EQ(nullptr, TextRendering::GetITextRendering());
    EXPECT_EQ(nullptr, GetRaycastInterface());
    EXPECT_EQ(nullptr, GetITerrainManager());
    EXPECT_EQ(nullptr, GetITerrainPhysics());
    EXPECT_EQ(nullptr, GetIAudio());
    EXPECT_EQ(nullptr, GetIUmbra());
    EXPECT_EQ(nullptr, GetIClusterRenderer());
    EXPECT_EQ(nullptr, GetINetwork());
    EXPECT_EQ(nullptr, GetIParticleSystem());
    EXPECT_EQ(nullptr, GetIVRDevice());
}

TEST(ModuleInterfaces, NullBeforeModulesInitialiseAndAfterTheirCleanup)
{
    ExpectEveryInterfaceNull();
    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    modules.GetInitializeCallbacks().Invoke();
    modules.GetCleanupCallbacks().Invoke();
    ExpectEveryInterfaceNull();
}

TEST(ModuleInterfaces, SetterStoresAndClears)
{
    struct Particles : IParticleSystem
    {
        void SyncJobs() override { ++syncs; }
        int syncs = 0;
    } particles;
    SetIParticleSystem(&particles);
    ASSERT_EQ(&particles, GetIParticleSystem());
    GetIParticleSystem()->SyncJobs();
    SetIParticleSystem(nullptr);
    EXPECT_EQ(nullptr, GetIParticleSystem());
    EXPECT_EQ(1, particles.syncs);
}

class FocusDevice : public StubVRDevice
{
public:
    bool enabled = true, lostFocus = true, vrFocus = false, wantsQuit = false;
    int focusLoops = 0;

    bool GetEnabled() override { return enabled; }
    bool ShouldQuit() override { return wantsQuit; }
    void VRFocusLoop() override { ++focusLoops; }
    bool GetHasLostFocus() override { return lostFocus; }
    bool GetApplicationHasVRFocus() override { return vrFocus; }
};

TEST(ModuleInterfaces, StereoPauseIsRememberedWhileFocusIsLost)
{
    EXPECT_EQ(1, GetVRPlayerPauseState(1)) << "no device: the request stands";
    FocusDevice device;
    SetIVRDevice(&device);
    EXPECT_EQ(1, GetVRPlayerPauseState(1));
    EXPECT_EQ(1, GetVRPlayerPauseState(0)) << "the remembered pause wins while focus is lost";
    EXPECT_EQ(2, device.focusLoops);
    device.vrFocus = true;
    EXPECT_EQ(0, GetVRPlayerPauseState(1));
    device.lostFocus = false;
    EXPECT_EQ(1, GetVRPlayerPauseState(1));
    SetIVRDevice(nullptr);
}

int s_QuitRequests = 0;
void CountQuitRequest()
{
    ++s_QuitRequests;
}

TEST(ModuleInterfaces, StereoDeviceQuitRequestReachesThePlayerOnlyWhenEnabled)
{
    s_QuitRequests = 0;
    SetVRQuitRequestFunction(&CountQuitRequest);
    VRMainLoopProcess();
    EXPECT_EQ(0, s_QuitRequests) << "no device";

    FocusDevice device;
    SetIVRDevice(&device);
    VRMainLoopProcess();
    EXPECT_EQ(0, s_QuitRequests) << "the device does not want to quit";
    device.wantsQuit = true;
    device.enabled = false;
    VRMainLoopProcess();
    EXPECT_EQ(0, s_QuitRequests) << "a disabled device is ignored";
    device.enabled = true;
    VRMainLoopProcess();
    EXPECT_EQ(1, s_QuitRequests);

    SetVRQuitRequestFunction(nullptr);
    VRMainLoopProcess(); // no player loop to tell: nothing happens
    EXPECT_EQ(1, s_QuitRequests);
    SetIVRDevice(nullptr);
}
} // namespace
