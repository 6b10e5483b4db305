#include "Platform/TV/Player/GameMain.h"
#include "Platform/TV/Player/PlayerStartup.h"
#include "Platform/TV/Player/SplashScreen.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/XmlOptions.h"
#include "Runtime/Textures/ImageEncoding.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
struct DrawnImage
{
    int imageWidth;
    int imageHeight;
    SplashScreen::Placement placement;
};
std::vector<DrawnImage> s_Drawn;

void RecordDrawnImage(const ImageReference& image, const SplashScreen::Placement& placement)
{
    s_Drawn.push_back({ image.GetWidth(), image.GetHeight(), placement });
}

TEST(SplashScreenPlacement, EachScaleModePlacesTheImageAsTheScreenAllows)
{
    struct Case
    {
        int mode;
        int imageWidth;
        int imageHeight;
        SplashScreen::Placement expected;
    };
    // On a 1280x720 screen.
    const Case cases[] = {
        { SplashScreen::kScaleModeFit, 1920, 1080, { 0, 720, 1280, -720 } },
        { SplashScreen::kScaleModeFit, 1000, 1000, { 280, 720, 720, -720 } },
        { SplashScreen::kScaleModeFill, 1000, 1000, { 0, 1000, 1280, -1280 } },
        { SplashScreen::kScaleModeFit, 2000, 500, { 0, 520, 1280, -320 } },
        { SplashScreen::kScaleModeCenter, 400, 200, { 440, 460, 400, -200 } },
        // Larger than the screen in mode 0: shrunk to the screen's width, keeping the aspect.
        { SplashScreen::kScaleModeCenter, 2560, 720, { 0, 540, 1280, -360 } },
        // With margins a slightly wider image keeps its size and overhangs.
        { SplashScreen::kScaleModeCenterWithMargins, 1400, 700, { -60, 710, 1400, -700 } },
        // Any other mode is the natural size, centred.
        { 7, 100, 50, { 590, 385, 100, -50 } },
    };
    for (const Case& c : cases)
    {
        const SplashScreen::Placement placement
            = SplashScreen::CalculatePlacement(c.mode, 1280.0f, 720.0f, c.imageWidth, c.imageHeight);
        EXPECT_EQ(c.expected.x, placement.x) << c.mode << " " << c.imageWidth << "x" << c.imageHeight;
        EXPECT_EQ(c.expected.y, placement.y) << c.mode << " " << c.imageWidth << "x" << c.imageHeight;
        EXPECT_EQ(c.expected.width, placement.width) << c.mode << " " << c.imageWidth << "x" << c.imageHeight;
        EXPECT_EQ(c.expected.height, placement.height) << c.mode << " " << c.imageWidth << "x" << c.imageHeight;
    }
}

// A recording device and a 1280x720 screen, with the splash's image drawer recording.
class SplashScreenTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        InitializeBuiltinShaderParamNames();
        m_Previous = GetUncheckedGfxDevice();
        m_Device.reset(new RecordingGfxDevice());
        SetGfxDevice(m_Device.get());
        GetPlayerPrefsOptions() = XmlOptions();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(1280, 720, true, 0);
        s_Drawn.clear();
        SplashScreen::SetImageDrawer(&RecordDrawnImage);
        m_SavedApplicationPath = GetApplicationPath();
    }
    void TearDown() override
    {
        SplashScreen::SetImageDrawer(nullptr);
        ReleaseScreenManager();
        GetPlayerPrefsOptions() = XmlOptions();
        SetGfxDevice(m_Previous);
        m_Device.reset();
        ResetDataFolderForTests();
        ResetStartupSplashForTests();
        SetApplicationPath(m_SavedApplicationPath);
        TemporaryFolderTest::TearDown();
    }

    static std::string PNGOfSize(int width, int height)
    {
        Image image(width, height, kTexFormatRGB24);
        memset(image.GetImageData(), 0x80, static_cast<size_t>(image.GetRowBytes()) * height);
        dynamic_array<uint8_t> bytes;
        EXPECT_TRUE(ConvertImageToPNGBuffer(image, bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    RecordingGfxDevice& Device() { return *m_Device; }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    GfxDevice* m_Previous = nullptr;
    std::string m_SavedApplicationPath;
};

TEST_F(SplashScreenTest, AGoodImageIsClearedAroundDrawnAndPresentedOnEachFrame)
{
    const std::string png = PNGOfSize(1920, 1080);
    EXPECT_TRUE(SplashScreen::Render(
        reinterpret_cast<const unsigned char*>(png.data()), png.size(), SplashScreen::kScaleModeFit, 3));
    ASSERT_EQ(3u, s_Drawn.size());
    EXPECT_EQ(1920, s_Drawn[0].imageWidth);
    EXPECT_EQ(0, s_Drawn[0].placement.x);
    EXPECT_EQ(720, s_Drawn[0].placement.y);
    EXPECT_EQ(1280, s_Drawn[0].placement.width);
    EXPECT_EQ(-720, s_Drawn[0].placement.height);
    EXPECT_EQ(3, Device().CountCalls("BeginFrame"));
    EXPECT_EQ(3, Device().CountCalls("PresentFrame"));
}

TEST_F(SplashScreenTest, ABrokenSplashFileDrawsNothingAndTheStartupGoesOn)
{
    const std::string good = PNGOfSize(64, 32);
    struct Case
    {
        const char* name;
        bool present;
        std::string bytes;
        size_t drawn;
    };
    const Case cases[] = {
        { "missing", false, std::string(), 0 },
        { "empty", true, std::string(), 0 },
        { "truncated", true, good.substr(0, good.size() / 2), 0 },
        { "mislabelled text", true, "GIF89a is not what the name says", 0 },
        { "signature only", true, good.substr(0, 8), 0 },
        { "good", true, good, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string app = Path(std::string("app-") + c.name);
        ASSERT_EQ(0, mkdir(app.c_str(), 0755));
        // The image lies two levels above the data folder, which every built game has.
        ASSERT_EQ(0, mkdir((app + "/resources").c_str(), 0755));
        ASSERT_EQ(0, mkdir((app + "/resources/Data").c_str(), 0755));
        if (c.present)
            WriteText(app + "/app_splash.png", c.bytes);
        SetApplicationPath(app);
        ResetDataFolderForTests();
        ResetStartupSplashForTests();
        s_Drawn.clear();
        Device().ClearCalls();

        EXPECT_EQ(kSplashHolding, UpdateStartupSplash());
        EXPECT_EQ(c.drawn, s_Drawn.size());
        EXPECT_EQ(static_cast<int>(c.drawn), Device().CountCalls("PresentFrame"));
    }
}

// A headless player draws nothing: it does not read or decode the image, and still holds.
TEST_F(SplashScreenTest, OnTheNullDeviceNothingIsDecodedOrDrawnAndTheHoldStillRuns)
{
    const std::string app = Path("app");
    ASSERT_EQ(0, mkdir(app.c_str(), 0755));
    ASSERT_EQ(0, mkdir((app + "/resources").c_str(), 0755));
    ASSERT_EQ(0, mkdir((app + "/resources/Data").c_str(), 0755));
    WriteText(app + "/app_splash.png", PNGOfSize(64, 32));
    SetApplicationPath(app);
    ResetDataFolderForTests();
    Device().SetRenderer(kGfxRendererNull);

    EXPECT_EQ(kSplashHolding, UpdateStartupSplash());
    EXPECT_TRUE(s_Drawn.empty());
    EXPECT_EQ(0, Device().CountCalls("PresentFrame"));
}

// A player told to quit while the splash is held ends the hold at once and loads no scene: the
// scene would only be unloaded again (this fixture has no scene manager to load it into).
TEST_F(SplashScreenTest, AQuitDuringTheHoldEndsItWithoutLoadingTheFirstScene)
{
    const std::string app = Path("app");
    ASSERT_EQ(0, mkdir(app.c_str(), 0755));
    SetApplicationPath(app);
    ResetDataFolderForTests();
    const bool wasClosing = IsPlayerClosing();
    SetPlayerClosing(false);
    ASSERT_EQ(kSplashHolding, UpdateStartupSplash());
    SetPlayerClosing(true);
    EXPECT_EQ(kSplashDone, UpdateStartupSplash());
    EXPECT_EQ(kSplashDone, UpdateStartupSplash());
    SetPlayerClosing(wasClosing);
}
} // namespace
