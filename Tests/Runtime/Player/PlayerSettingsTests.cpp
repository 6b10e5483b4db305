#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Older data: the analytics switch under its former name, and a rendering path out of range.
struct StoredOldPlayerSettings
{
    DECLARE_SERIALIZE(PlayerSettings)
    bool enableHWStatistics = false;
    int m_RenderingPath = 7;
    int m_ActiveColorSpace = -1;
    VeltoStr iPhoneBundleVersion = "2.5";
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
    }
};

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        PlayerSettings::InitializeClass();
        m_Settings = Produce();
        ASSERT_NE(nullptr, m_Settings);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Settings);
        SetLinearColorSpaceSupportQuery(nullptr);
    }

    static PlayerSettings* Produce()
    {
        return static_cast<PlayerSettings*>(
            Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Reads data of another layout through its type tree, as the loader does for old files.
    template<class Stored>
    void SafeRead(Stored& stored)
    {
        ReadThroughTypeTree(stored, *m_Settings);
        m_Settings->CheckConsistency();
    }

    PlayerSettings* m_Settings = nullptr;
};

TEST_F(PlayerSettingsTest, FreshSettingsHoldTheDefaults)
{
    EXPECT_EQ(1024, m_Settings->defaultScreenWidth);
    EXPECT_EQ(768, m_Settings->defaultScreenHeight);
    EXPECT_EQ(960, m_Settings->defaultScreenWidthWeb);
    EXPECT_EQ(600, m_Settings->defaultScreenHeightWeb);
    EXPECT_STREQ("com.Company.ProductName", m_Settings->GetBundleIdentifier().c_str());
    EXPECT_STREQ("1.0", m_Settings->GetBundleVersion().c_str());
    EXPECT_EQ(4, m_Settings->defaultScreenOrientation);
    EXPECT_TRUE(m_Settings->GetSubmitAnalytics());
    EXPECT_FALSE(m_Settings->GetMTRenderingRuntime());
    EXPECT_EQ(1, m_Settings->GetRenderingPathRuntime());
    EXPECT_TRUE(m_Settings->GetProductName().empty());
    EXPECT_TRUE(m_Settings->GetAbsoluteURL().empty());
    // Every resolution is supported while all aspect flags are set.
    EXPECT_TRUE(m_Settings->DoesSupportResolution(1280, 720));
    EXPECT_TRUE(m_Settings->DoesSupportResolution(1000, 300));
}

TEST_F(PlayerSettingsTest, WriteAndReadKeepsEveryField)
{
    // The stored layout has exactly the 91 fields after the base class's.
    TypeTree tree;
    GenerateTypeTreeForValue(*m_Settings, "Base", &tree, 0);
    EXPECT_EQ(91, GetTypeChildrenCount(tree.Root()));

    // Flip every field away from its default, write, read into a fresh object, write again: the
    // bytes must match, and they differ from the defaults' bytes wherever a field was changed.
    dynamic_array<uint8_t> defaults;
    ASSERT_TRUE(WriteObjectToVector(*m_Settings, &defaults));
    PlayerSettings& s = *m_Settings;
    s.AndroidProfiler = true;
    s.defaultScreenOrientation = 1;
    s.targetDevice = 5;
    s.useOnDemandResources = true;
    s.accelerometerFrequency = 30;
    s.companyName = "Corvane";
    s.productName = "Game";
    s.defaultCursor.m_InstanceID = 6;
    s.cursorHotspot.x = 1.5f;
    s.cursorHotspot.y = 2.5f;
    s.m_Reserved10 = true;
    s.m_VirtualRealitySplashScreen.m_InstanceID = 8;
    s.defaultScreenWidth = 1920;
    s.defaultScreenHeight = 1080;
    s.defaultScreenWidthWeb = 800;
    s.defaultScreenHeightWeb = 450;
    s.m_RenderingPath = 2;
    s.m_MobileRenderingPath = 3;
    s.m_ActiveColorSpace = 1;
    s.m_MTRendering = false;
    s.m_MobileMTRendering = true;
    s.m_Stereoscopic3D = true;
    s.iosShowActivityIndicatorOnLoading = 2;
    s.androidShowActivityIndicatorOnLoading = 3;
    s.iosAppInBackgroundBehavior = 1;
    s.displayResolutionDialog = 0;
    s.iosAllowHTTPDownload = false;
    s.allowedAutorotateToPortrait = false;
    s.allowedAutorotateToPortraitUpsideDown = false;
    s.allowedAutorotateToLandscapeRight = false;
    s.allowedAutorotateToLandscapeLeft = false;
    s.useOSAutorotation = false;
    s.use32BitDisplayBuffer = false;
    s.disableDepthAndStencilBuffers = true;
    s.defaultIsFullScreen = false;
    s.defaultIsNativeResolution = false;
    s.runInBackground = true;
    s.captureSingleScreen = true;
    s.overrideIPodMusic = true;
    s.prepareIOSForRecording = true;
    s.submitAnalytics = false;
    s.usePlayerLog = false;
    s.bakeCollisionMeshes = true;
    s.forceSingleInstance = true;
    s.resizableWindow = true;
    s.m_Reserved45 = true;
    s.gpuSkinning = true;
    s.xboxPIXTextureCapture = true;
    s.xboxEnableAvatar = true;
    s.xboxEnableKinect = true;
    s.xboxEnableKinectAutoTracking = true;
    s.xboxEnableFitness = true;
    s.visibleInBackground = true;
    s.allowFullscreenSwitch = false;
    s.macFullscreenMode = 7;
    s.d3d9FullscreenMode = 8;
    s.d3d11FullscreenMode = 9;
    s.xboxSpeechDB = 0xFFFFFFF0u;
    s.xboxEnableHeadOrientation = true;
    s.xboxEnableGuest = true;
    s.xboxEnablePIXSampling = true;
    s.n3dsDisableStereoscopicView = true;
    s.n3dsEnableSharedListOpt = false;
    s.n3dsEnableVSync = true;
    s.uiUse16BitDepthBuffer = true;
    s.ignoreAlphaClear = true;
    s.xboxOneResolution = 4;
    s.ps3SplashScreen.m_InstanceID = 10;
    s.videoMemoryForVertexBuffers = 11;
    s.psp2PowerMode = 12;
    s.psp2AcquireBGM = false;
    s.wiiUTVResolution = 13;
    s.wiiUGamePadMSAA = 14;
    s.wiiUSupportsNunchuk = true;
    s.wiiUSupportsClassicController = true;
    s.wiiUSupportsBalanceBoard = true;
    s.wiiUSupportsMotionPlus = true;
    s.wiiUSupportsProController = true;
    s.wiiUAllowScreenCapture = false;
    s.wiiUControllerCount = 15;
    s.m_SupportedAspectRatios.m_4_3 = false;
    s.m_SupportedAspectRatios.m_Others = false;
    s.bundleIdentifier = "com.corvane.game";
    s.bundleVersion = "3.2.1";
    s.preloadedAssets.push_back(PPtr<Object>(12));
    s.preloadedAssets.push_back(PPtr<Object>(14));
    s.metroEnableIndependentInputSource = true;
    s.metroEnableLowLatencyPresentationAPI = true;
    s.xboxOneDisableKinectGpuReservation = true;
    s.virtualRealitySupported = true;
    s.cloudProjectId = "cloud";
    s.projectName = "project";
    s.organizationId = "org";
    s.cloudEnabled = true;

    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(s, &written));
    PlayerSettings* copy = Produce();
    ASSERT_TRUE(ReadObjectFromVector(copy, written));
    dynamic_array<uint8_t> rewritten;
    ASSERT_TRUE(WriteObjectToVector(*copy, &rewritten));
    EXPECT_EQ(Bytes(written), Bytes(rewritten));
    EXPECT_NE(Bytes(defaults), Bytes(written));
    EXPECT_EQ(1920, copy->defaultScreenWidth);
    EXPECT_EQ(0xFFFFFFF0u, copy->xboxSpeechDB);
    EXPECT_STREQ("3.2.1", copy->GetBundleVersion().c_str());
    ASSERT_EQ(2u, copy->preloadedAssets.size());
    EXPECT_EQ(14, copy->preloadedAssets[1].GetInstanceID());
    EXPECT_TRUE(copy->cloudEnabled);
    EXPECT_FLOAT_EQ(2.5f, copy->cursorHotspot.y);

    // Reading the defaults back restores every field, so no field escapes the transfer.
    ASSERT_TRUE(ReadObjectFromVector(copy, defaults));
    dynamic_array<uint8_t> restored;
    ASSERT_TRUE(WriteObjectToVector(*copy, &restored));
    EXPECT_EQ(Bytes(defaults), Bytes(restored));
    DestroySingleObject(copy);
}

TEST_F(PlayerSettingsTest, FormerNamesAndOutOfRangeValuesAreReadAndClamped)
{
    StoredOldPlayerSettings stored;
    SafeRead(stored);
    EXPECT_FALSE(m_Settings->GetSubmitAnalytics());
    EXPECT_EQ(3, m_Settings->m_RenderingPath);
    EXPECT_EQ(0, m_Settings->GetDesiredColorSpace());
    EXPECT_STREQ("2.5", m_Settings->GetBundleVersion().c_str());
    // Fields absent from the data keep their defaults: all aspect ratios stay supported.
    EXPECT_TRUE(m_Settings->m_SupportedAspectRatios.m_Others);
    EXPECT_EQ(1024, m_Settings->defaultScreenWidth);
}

TEST_F(PlayerSettingsTest, ResolutionSupportFollowsTheNearestAspectFlags)
{
    struct Case
    {
        int width;
        int height;
        bool clear169;
        bool others;
        bool expected;
    };
    const Case cases[] = {
        { 1280, 720, true, true, false }, // near 16:9, which is cleared: refused despite "Others"
        { 1280, 720, false, false, true },
        { 1024, 768, true, false, true }, // 4:3 still set
        { 1000, 300, true, true, true }, // near nothing: the "Others" flag
        { 1000, 300, false, false, false },
        { 0, 720, false, false, false }, // a zero side answers "Others"
        { 0, 720, false, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        m_Settings->m_SupportedAspectRatios = SupportedAspectRatios();
        m_Settings->m_SupportedAspectRatios.m_16_9 = !c.clear169;
        m_Settings->m_SupportedAspectRatios.m_Others = c.others;
        EXPECT_EQ(c.expected, m_Settings->DoesSupportResolution(c.width, c.height));
    }
}

TEST_F(PlayerSettingsTest, AutoRotationNeverEndsWithEveryOrientationDisabled)
{
    ConsoleCapture console;
    for (int orientation = 0; orientation < 3; ++orientation)
        m_Settings->SetAutoRotationAllowed(orientation, false);
    EXPECT_EQ(0, CountOccurrences(console.Get(), "all orientations are disabled"));
    m_Settings->SetAutoRotationAllowed(3, false);
    EXPECT_TRUE(m_Settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(3));
    EXPECT_EQ(1, CountOccurrences(console.Get(), "all orientations are disabled for auto-rotation. Enabling Portrait"));

    // An unknown orientation changes no flag but the all-disabled rule still applies.
    m_Settings->SetAutoRotationAllowed(0, false);
    m_Settings->allowedAutorotateToPortrait = false;
    m_Settings->SetAutoRotationAllowed(5, true);
    EXPECT_TRUE(m_Settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(7));
    const std::string text = console.Get();
    EXPECT_EQ(1, CountOccurrences(text, "orientation out of range, ignoring"));
    EXPECT_EQ(
        1, CountOccurrences(text, "orientation out of range\n") + CountOccurrences(text, "orientation out of range\r"));
}

TEST_F(PlayerSettingsTest, ValidatedColorSpaceIsGammaWithoutLinearSupport)
{
    m_Settings->SetDesiredColorSpace(1);
    EXPECT_EQ(0, m_Settings->GetValidatedColorSpace());
    SetLinearColorSpaceSupportQuery([] { return true; });
    EXPECT_EQ(1, m_Settings->GetValidatedColorSpace());
}
} // namespace
