#include "Platform/TV/Player/PlayerLoopInstallation.h"
#include "Platform/TV/Player/ScreenshotCapture.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/WholeFileReplacement.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/ScreenshotQueue.h"
#include "Runtime/Player/XmlOptions.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A screen whose pixel (x, y) reads back as (x, y, 7, 0): alpha 0, which the file drops. Counts its
// read-backs; may refuse them.
class ScreenDevice : public RecordingGfxDevice
{
public:
    bool ReadbackImage(
        ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override
    {
        RecordingGfxDevice::ReadbackImage(image, left, bottom, width, height, destX, destY);
        ++readbacks;
        if (fail)
            return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* pixel = image.GetImageData() + y * image.GetRowBytes() + x * 4;
                pixel[0] = static_cast<uint8_t>(x);
                pixel[1] = static_cast<uint8_t>(y);
                pixel[2] = 7;
                pixel[3] = 0;
            }
        return true;
    }
    int readbacks = 0;
    bool fail = false;
};

// A screen of 8x4 pixels on the fake device.
class ScreenshotCaptureTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        InitializeBuiltinShaderParamNames();
        m_Previous = GetUncheckedGfxDevice();
        m_Device.reset(new ScreenDevice());
        SetGfxDevice(m_Device.get());
        GetPlayerPrefsOptions() = XmlOptions();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(8, 4, true, 0);
        DropQueuedScreenshot();
    }
    void TearDown() override
    {
        FinishAllCaptureScreenshot();
        DropQueuedScreenshot();
        ReleaseScreenManager();
        GetPlayerPrefsOptions() = XmlOptions();
        SetGfxDevice(m_Previous);
        m_Device.reset();
        TemporaryFolderTest::TearDown();
    }

    static bool ReadPNG(const std::string& path, Image& image)
    {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return DecodeImageBuffer(bytes.data(), bytes.size(), kTexFormatRGBA32, image);
    }

    std::unique_ptr<ScreenDevice> m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(ScreenshotCaptureTest, TheScreenIsWrittenAsAnOpaqueRGBPNGOfItsSizeOnceTheWriterEnds)
{
    QueueScreenshot(Path("shot.png"), 0);
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsScreenshotQueued());
    FinishAllCaptureScreenshot();

    Image image;
    ASSERT_TRUE(ReadPNG(Path("shot.png"), image));
    EXPECT_EQ(8, image.GetWidth());
    EXPECT_EQ(4, image.GetHeight());
    const uint8_t* pixel = image.GetRowPtr(3) + 5 * 4;
    EXPECT_EQ(5, pixel[0]);
    EXPECT_EQ(3, pixel[1]);
    EXPECT_EQ(7, pixel[2]);
    EXPECT_EQ(255, pixel[3]);
    // The file is 24-bit RGB: colour type 2 in its header.
    std::ifstream file(Path("shot.png"), std::ios::binary);
    char header[26];
    file.read(header, sizeof(header));
    EXPECT_EQ(2, header[25]);
}

TEST_F(ScreenshotCaptureTest, ASuperSizeMultipliesBothSidesFromOneTilePerOffset)
{
    struct Case
    {
        int superSize;
        int scale;
        int readbacks;
    };
    const Case cases[] = { { 0, 1, 1 }, { 1, 1, 1 }, { 2, 2, 4 }, { 3, 3, 9 } };
    for (const Case& c : cases)
    {
        m_Device->readbacks = 0;
        const std::string path = Path("super" + std::to_string(c.superSize) + ".png");
        QueueScreenshot(path, c.superSize);
        UpdateCaptureScreenshot();
        FinishAllCaptureScreenshot();
        Image image;
        ASSERT_TRUE(ReadPNG(path, image)) << c.superSize;
        EXPECT_EQ(8 * c.scale, image.GetWidth()) << c.superSize;
        EXPECT_EQ(4 * c.scale, image.GetHeight()) << c.superSize;
        EXPECT_EQ(c.readbacks, m_Device->readbacks) << c.superSize;
        // Result pixel (x * s + column, y * s + row) comes from tile pixel (x, y).
        const uint8_t* pixel = image.GetRowPtr(2 * c.scale + c.scale - 1) + (5 * c.scale + c.scale - 1) * 4;
        EXPECT_EQ(5, pixel[0]) << c.superSize;
        EXPECT_EQ(2, pixel[1]) << c.superSize;
    }
}

TEST_F(ScreenshotCaptureTest, OfTwoRequestsBeforeAFrameOnlyTheSecondIsWritten)
{
    QueueScreenshot(Path("first.png"), 0);
    QueueScreenshot(Path("second.png"), 0);
    UpdateCaptureScreenshot();
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();
    EXPECT_FALSE(Exists(Path("first.png")));
    EXPECT_TRUE(Exists(Path("second.png")));
    EXPECT_EQ(1, m_Device->readbacks);
}

TEST_F(ScreenshotCaptureTest, FailuresToReadOrToStoreAreLoggedAndTheRequestIsDropped)
{
    struct Case
    {
        const char* name;
        bool readFails;
        std::string path;
        const char* logged;
    };
    const Case cases[] = {
        { "read-back refused", true, Path("a.png"), "Failed to capture screen shot" },
        { "folder missing", false, Path("no/such/folder/a.png"), "Failed to store screen shot" },
    };
    for (const Case& c : cases)
    {
        m_Device->fail = c.readFails;
        ConsoleCapture console;
        QueueScreenshot(c.path, 0);
        UpdateCaptureScreenshot();
        FinishAllCaptureScreenshot();
        EXPECT_FALSE(IsScreenshotQueued()) << c.name;
        EXPECT_EQ(1, CountOccurrences(console.Get(), c.logged)) << c.name;
        EXPECT_FALSE(Exists(c.path)) << c.name;
    }
}

// Steps whose camera render notes the main camera's projection for each tile.
class TileRecordingSteps : public PlayerLoopSteps
{
public:
    void RenderCameras() override { projections.push_back(camera->GetProjectionMatrix()); }
    Camera* camera = nullptr;
    std::vector<Matrix4x4f> projections;
};

TEST_F(ScreenshotCaptureTest, SuperSizedTilesShiftEachCameraBySubPixelsAndPutItBackAfterwards)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    const Matrix4x4f original = camera.GetProjectionMatrix();
    TileRecordingSteps steps;
    steps.camera = &camera;
    PlayerLoopSteps* previous = GetPlayerLoopSteps();
    SetPlayerLoopSteps(&steps);
    QueueScreenshot(Path("super.png"), 2);
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();
    SetPlayerLoopSteps(previous);

    // Rows outside, columns inside; on 8x4 pixels a tile moves by (c / 2 - 0.5) / 4 and (r / 2 - 0.5) / 2.
    const float shifts[4][2] = { { -0.125f, -0.25f }, { 0.0f, -0.25f }, { -0.125f, 0.0f }, { 0.0f, 0.0f } };
    ASSERT_EQ(4u, steps.projections.size());
    for (int tile = 0; tile < 4; ++tile)
    {
        EXPECT_FLOAT_EQ(original.Get(0, 2) + shifts[tile][0], steps.projections[tile].Get(0, 2)) << tile;
        EXPECT_FLOAT_EQ(original.Get(1, 2) + shifts[tile][1], steps.projections[tile].Get(1, 2)) << tile;
        EXPECT_FLOAT_EQ(original.Get(0, 0), steps.projections[tile].Get(0, 0)) << tile;
    }
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    EXPECT_FLOAT_EQ(original.Get(0, 2), camera.GetProjectionMatrix().Get(0, 2));
    EXPECT_FLOAT_EQ(original.Get(1, 2), camera.GetProjectionMatrix().Get(1, 2));
}

TEST_F(ScreenshotCaptureTest, AnImmediateCaptureReadsItsRectangleAndStoresItBeforeReturning)
{
    EXPECT_TRUE(CaptureScreenshotImmediate(Path("now.png"), 2, 1, 3, 2));
    Image image;
    ASSERT_TRUE(ReadPNG(Path("now.png"), image));
    EXPECT_EQ(3, image.GetWidth());
    EXPECT_EQ(2, image.GetHeight());
    const std::vector<std::string>& calls = m_Device->GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "ReadbackImage(2, 1, 3, 2, 0, 0)"));

    m_Device->fail = true;
    ConsoleCapture console;
    EXPECT_FALSE(CaptureScreenshotImmediate(Path("refused.png"), 0, 0, 8, 4));
    EXPECT_TRUE(console.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(Exists(Path("refused.png")));
}

// A full disk: every byte the writer puts beside the screenshot goes to a device that is always
// full. The screenshot already there is kept whole, and nothing cut off is left behind.
TEST_F(ScreenshotCaptureTest, OnAFullDiskThePreviousScreenshotIsKeptAndTheFailureLogged)
{
    const std::string path = Path("screenshot.png");
    WriteText(path, "the previous screenshot");
    ASSERT_EQ(0, symlink("/dev/full", GetReplacementPathBeside(path).c_str()));
    ConsoleCapture console;
    QueueScreenshot(path, 0);
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();
    EXPECT_TRUE(console.Logged(("Failed to store screen shot '" + path + "': No space left on device").c_str()));
    EXPECT_EQ("the previous screenshot", ReadText(path));
    EXPECT_FALSE(IsPathCreated(GetReplacementPathBeside(path)));
}
} // namespace

// The player's frame steps as the player installs them (screenshots among them): one pass of the
// frame on a scripted clock renders each enabled camera once, a disabled one not at all.
TEST(PlayerLoopInstallationTest, OneFrameThroughTheInstalledStepsRendersEachEnabledCameraOnce)
{
    PrepareManagerContextForTests();
    g_ScriptedNow = 10.0;
    SetTimeManagerClock(&kScriptedClock);
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, time);
    SetManagerPtrInContext(kTimeManager, time);
    time->ResetTime(true);
    ResetPlayerLoopStateForTests();
    SetIsWorldPlaying(true);
    {
        CameraTestScene scene;
        RecordingSceneRenderer renderer;
        std::vector<std::string> rendered;
        renderer.onRender = [&rendered](Camera& camera) { rendered.push_back(camera.GetGameObject().GetName()); };
        scene.MakeCamera("First");
        scene.MakeCamera("Second");
        scene.MakeCamera("Disabled", false);
        InstallPlayerLoopServices();
        g_ScriptedNow += 0.01;
        PlayerLoop(false, true, nullptr);
        UninstallPlayerLoopServices();
        EXPECT_EQ((std::vector<std::string> { "First", "Second" }), rendered);
    }
    ResetPlayerLoopStateForTests();
    SetIsWorldPlaying(false);
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(time);
    SetTimeManagerClock(nullptr);
}
