#include "Modules/VR/VRSplashScreen.h"

#include "Modules/VR/VRDevice.h"
#include "Modules/VR/VRModule.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/XmlOptions.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Textures/TexturePixelTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
double s_SplashTestNow = 0.0;
double SplashTestClock()
{
    return s_SplashTestNow;
}

// A first-scene load the test moves through its states by hand.
class SplashTestLoad : public PreloadManagerOperation
{
public:
    void Perform() override { }
    bool GetAllowSceneActivation() override { return m_Allow; }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }

    bool m_Allow = true;
};

SplashTestLoad* s_SplashTestLoad = nullptr;
std::vector<bool> s_SplashTestLoads;
PreloadManagerOperation* SplashTestLoader(bool async)
{
    s_SplashTestLoads.push_back(async);
    if (!async)
        return nullptr;
    // The test keeps a reference of its own to watch the splash let go of the operation.
    s_SplashTestLoad = VELTO_NEW(SplashTestLoad, kMemSerialization)();
    s_SplashTestLoad->Retain();
    return s_SplashTestLoad;
}

Velto::GameObject* SplashObject(int id)
{
    return id != 0 ? dynamic_cast<Velto::GameObject*>(Object::IDToPointer(id)) : nullptr;
}

// The split device over player settings of the test's own that name a 40 x 30 splash image, with
// the splash's clock and scene loader replaced and components made by name; everything is put
// back afterwards.
class VRSplashScreenTest : public TexturePixelTest
{
protected:
    void SetUp() override
    {
        TexturePixelTest::SetUp();
        PrepareManagerContextForTests();
        m_Factories.reset(new ScopedComponentFactories());
        GetPlayerPrefsOptions() = XmlOptions();
        m_Previous = GetManagerPtrFromContext(kPlayerSettings);
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Settings);
        m_Settings->virtualRealitySupported = true;
        SetManagerPtrInContext(kPlayerSettings, m_Settings);
        Texture2D& image = MakeTexture();
        ASSERT_TRUE(image.InitTexture(40, 30, kTexFormatRGBA32, 0));
        m_Settings->m_VirtualRealitySplashScreen.m_InstanceID = image.GetInstanceID();
        s_SplashTestNow = 10.0;
        s_SplashTestLoads.clear();
        s_SplashTestLoad = nullptr;
        VRSplashScreen::SetClock(&SplashTestClock);
        VRSplashScreen::SetSceneLoader(&SplashTestLoader);
        InitializeVRModule();
        CreateVRDevice(kVRDeviceSplit);
    }
    void TearDown() override
    {
        CleanupVRModule();
        if (s_SplashTestLoad != nullptr)
            s_SplashTestLoad->Release();
        s_SplashTestLoad = nullptr;
        VRSplashScreen::SetSceneLoader(nullptr);
        VRSplashScreen::SetClock(nullptr);
        SetManagerPtrInContext(kPlayerSettings, m_Previous);
        DestroySingleObject(m_Settings);
        GetPlayerPrefsOptions() = XmlOptions();
        m_Factories.reset();
        TexturePixelTest::TearDown();
    }

    VRDevice& Device() { return *GetVRDevice(); }

    std::unique_ptr<ScopedComponentFactories> m_Factories;
    PlayerSettings* m_Settings = nullptr;
    Object* m_Previous = nullptr;
};
} // namespace

TEST_F(VRSplashScreenTest, OnlyARealDeviceWithASplashImageInTheSettingsShowsASplash)
{
    EXPECT_TRUE(Device().GetShowVRSplashScreen());
    m_Settings->m_VirtualRealitySplashScreen.m_InstanceID = 0;
    EXPECT_FALSE(Device().GetShowVRSplashScreen());

    CreateVRDevice(kVRDeviceNone);
    m_Settings->m_VirtualRealitySplashScreen.m_InstanceID = 1;
    EXPECT_FALSE(Device().GetShowVRSplashScreen());
    Device().CreateVRSplashScreen();
    EXPECT_EQ(nullptr, Device().GetSplashScreen());
}

TEST_F(VRSplashScreenTest, TheSplashShowsItsImageForItsTimeThenUntilTheFirstSceneIsReadyAndThenGoes)
{
    Device().CreateVRSplashScreen();
    VRSplashScreen* splash = Device().GetSplashScreen();
    ASSERT_NE(nullptr, splash);
    Device().CreateVRSplashScreen();
    EXPECT_EQ(splash, Device().GetSplashScreen()) << "one splash at a time";
    EXPECT_TRUE(Device().IsInPlayMode());
    const float grey = 77.0f / 255.0f;
    EXPECT_EQ(ColorRGBAf(grey, grey, grey, 0.0f), splash->GetBackgroundColor());
    Velto::GameObject* camera = SplashObject(splash->GetCameraObjectID());
    Velto::GameObject* root = SplashObject(splash->GetRootObjectID());
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("camera", camera->GetName());
    EXPECT_STREQ("SplashRootObject", root->GetName());
    EXPECT_EQ(nullptr, root->QueryComponentTransform()->GetParent()) << "placed by the camera, then detached";
    EXPECT_TRUE(s_SplashTestLoads.empty()) << "nothing loads before the first update";

    // The first update makes the image's quad and starts the load with activation held back.
    Device().UpdateSplashScreen();
    EXPECT_EQ(std::vector<bool> { true }, s_SplashTestLoads);
    ASSERT_NE(nullptr, s_SplashTestLoad);
    EXPECT_FALSE(s_SplashTestLoad->GetAllowSceneActivation());
    Velto::GameObject* quad = SplashObject(splash->GetQuadObjectID());
    ASSERT_NE(nullptr, quad);
    EXPECT_STREQ("Quad", quad->GetName());
    Velto::Transform& placed = *quad->QueryComponentTransform();
    EXPECT_EQ(root->QueryComponentTransform(), placed.GetParent());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 3.0f), placed.GetLocalPosition());
    const float length = std::sqrt(40.0f * 40.0f + 30.0f * 30.0f + 1.0f);
    EXPECT_FLOAT_EQ(40.0f / length, placed.GetLocalScale().x);
    EXPECT_FLOAT_EQ(30.0f / length, placed.GetLocalScale().y);
    EXPECT_FLOAT_EQ(1.0f, placed.GetLocalScale().z);

    struct Step
    {
        double now;
        int loadStatus;
        bool showing;
        bool allowActivation;
    };
    const Step steps[] = {
        { 14.4, PreloadManagerOperation::kQueuedOrPerforming, true, false },
        // The time is up, yet the scene is not read in.
        { 14.5, PreloadManagerOperation::kQueuedOrPerforming, true, false },
        { 15.0, PreloadManagerOperation::kPerformed, false, true },
        { 15.1, PreloadManagerOperation::kPerformed, false, true },
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.now);
        s_SplashTestNow = step.now;
        s_SplashTestLoad->SetStatus(step.loadStatus);
        Device().UpdateSplashScreen();
        ASSERT_EQ(splash, Device().GetSplashScreen());
        EXPECT_EQ(step.showing, splash->IsShowing());
        EXPECT_EQ(step.showing, root->IsActive());
        EXPECT_EQ(step.allowActivation, s_SplashTestLoad->GetAllowSceneActivation());
    }

    // Once the scene is in, the splash's objects go and it lets go of the load; the next frame
    // it is gone.
    s_SplashTestLoad->SetStatus(PreloadManagerOperation::kDone);
    const int ids[] = { splash->GetCameraObjectID(), splash->GetRootObjectID(), splash->GetQuadObjectID() };
    Device().UpdateSplashScreen();
    ASSERT_EQ(splash, Device().GetSplashScreen());
    for (int id : ids)
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << id;
    EXPECT_EQ(1, s_SplashTestLoad->GetRefCount());
    Device().UpdateSplashScreen();
    EXPECT_EQ(nullptr, Device().GetSplashScreen());
}

TEST_F(VRSplashScreenTest, WithoutAsynchronousLoadingTheFirstSceneLoadsAtOnceAtTheDeadline)
{
    VRSplashScreen splash(Device(), false, 2.0f, ColorRGBAf(0, 0, 0, 0), Vector3f(0.0f, 1.0f, 0.0f), 2.0f);
    Velto::GameObject* root = SplashObject(splash.GetRootObjectID());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), root->QueryComponentTransform()->GetPosition());
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 1.0f), root->QueryComponentTransform()->GetLocalScale());
    EXPECT_TRUE(splash.Update());
    s_SplashTestNow = 11.9;
    EXPECT_TRUE(splash.Update());
    EXPECT_TRUE(s_SplashTestLoads.empty());
    s_SplashTestNow = 12.0;
    EXPECT_TRUE(splash.Update());
    EXPECT_EQ(std::vector<bool> { false }, s_SplashTestLoads);
    EXPECT_EQ(nullptr, SplashObject(splash.GetRootObjectID()));
    EXPECT_FALSE(splash.Update());
}
