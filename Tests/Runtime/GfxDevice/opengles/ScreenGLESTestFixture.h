#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <vector>

// The device on the system's driver with what drawing to the screen needs: the manager context,
// the texture class and a square screen of the test pbuffer's size. A test adds its own scene in
// SetUpScene and takes it down in TearDownScene, before the screen, the kept objects and the
// device go.
class ScreenGLESTest : public ShaderGLESTest
{
protected:
    static constexpr int kScreenSize = 64;

    void SetUp() override
    {
        ShaderGLESTest::SetUp();
        if (IsSkipped())
            return;
        StartDevice();
        ASSERT_NE(nullptr, device);
        PrepareManagerContextForTests();
        Texture::InitializeClass();
        InitScreenManager();
        GetScreenManager().SetResolutionImmediate(kScreenSize, kScreenSize, true, 0);
        m_ScreenStarted = true;
        SetUpScene();
    }
    void TearDown() override
    {
        if (m_ScreenStarted)
        {
            TearDownScene();
            ReleaseScreenManager();
            DestroyObjects(objects);
            Texture::CleanupClass();
        }
        ShaderGLESTest::TearDown();
    }

    // The whole screen as the device reads it back, rows from the bottom.
    static std::vector<ColorRGBA32> ReadScreenColors()
    {
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(kScreenSize) * kScreenSize);
        EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(
            0, 0, kScreenSize, kScreenSize, reinterpret_cast<uint8_t*>(pixels.data())));
        return pixels;
    }

    virtual void SetUpScene() { }
    virtual void TearDownScene() { }

private:
    bool m_ScreenStarted = false;
};
