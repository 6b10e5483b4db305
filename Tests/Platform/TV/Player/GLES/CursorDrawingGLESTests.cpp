// The software cursor drawn by the OpenGL ES device on the system's driver, read back.
#include "Platform/TV/Player/CursorInstallation.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Player/Cursors.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinGUITextureShader.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <memory>
#include <vector>

namespace
{
const int kCursorSize = 8;

// The built-in GUI texture shader where the player finds it, an input manager and the player's
// cursor services; all put back before the screen and the device go.
class CursorDrawingGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        Shader* shader = m_GUITextureShader.Start();
        ASSERT_NE(nullptr, shader);
        Keep(shader);
        GetScreenManager().SetShowCursor(true);
        m_Input.reset(new ContextManagerForTest<InputManager>(kInputManager, kClassIDInputManager));
        InstallCursorServices();
    }
    void TearDownScene() override
    {
        UninstallCursorServices();
        Cursors::CleanupCursors();
        m_Input.reset();
        CleanupGUITextureMaterial();
        DestroyObjects(objects);
        m_GUITextureShader.Stop();
    }

    // An opaque texture of one colour, uploaded.
    Texture2D& SolidTexture(const ColorRGBA32& color)
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        Keep(texture);
        EXPECT_TRUE(texture->InitTexture(kCursorSize, kCursorSize, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> pixels(kCursorSize * kCursorSize, color);
        texture->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
        texture->Apply(false, false);
        return *texture;
    }

    std::unique_ptr<ContextManagerForTest<InputManager>> m_Input;
    BuiltinGUITextureShader m_GUITextureShader;
};
} // namespace

TEST_F(CursorDrawingGLESTest, ACursorTextureIsDrawnWithItsHotspotAtTheMousePosition)
{
    Texture2D& cursor = SolidTexture(ColorRGBA32(255, 0, 0, 255));
    // The hotspot is in texture pixels from the top-left corner: (2, 3) below and right of it.
    Cursors::SetCursor(&cursor, Vector2f(2.0f, 3.0f), Cursors::kCursorModeAuto);
    ASSERT_EQ(&cursor, Cursors::GetSoftwareCursor());
    (*m_Input)->SetMousePosition(20.0f, 40.0f);

    device->BeginFrame();
    device->SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
    device->Clear(7, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    Cursors::RenderSoftwareCursor();
    device->EndFrame();

    // Covered: x 18..25, y (from the bottom) 35..42.
    const std::vector<uint8_t> red { 255, 0, 0, 255 };
    const std::vector<uint8_t> black { 0, 0, 0, 255 };
    const int inside[][2] = { { 18, 35 }, { 25, 42 }, { 20, 40 }, { 22, 38 } };
    for (const auto& p : inside)
    {
        const std::vector<uint8_t> pixel = ReadMaterialPixel(*device, p[0], p[1]);
        EXPECT_TRUE(NearPixel(red, pixel, 2)) << p[0] << ", " << p[1] << ": " << int(pixel[0]) << " " << int(pixel[1]);
    }
    const int outside[][2] = { { 17, 38 }, { 26, 38 }, { 22, 34 }, { 22, 43 } };
    for (const auto& p : outside)
        EXPECT_EQ(black, ReadMaterialPixel(*device, p[0], p[1])) << p[0] << ", " << p[1];

    // A hidden cursor draws nothing.
    GetScreenManager().SetShowCursor(false);
    device->BeginFrame();
    device->Clear(7, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    Cursors::RenderSoftwareCursor();
    device->EndFrame();
    EXPECT_EQ(black, ReadMaterialPixel(*device, 22, 38));
}
