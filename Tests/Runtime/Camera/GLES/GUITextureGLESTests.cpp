// A GUI texture drawn on the system's driver with the built-in GUI texture shader: one without
// borders covers the same pixels with the same colours as its whole grid of cells drawn.
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinGUITextureShader.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
const int kGUITextureSide = 4;
const ColorRGBAf kGUITextureClear(0.1f, 0.2f, 0.3f, 1.0f);

// The GUI texture shader where GUI textures find it, and a texture of a different colour per texel.
class GUITextureGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        Shader* shader = m_GUITextureShader.Start();
        ASSERT_NE(nullptr, shader);
        Keep(shader);
        m_Texture = Keep(VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateAndAssignInstanceID(m_Texture);
        ASSERT_TRUE(m_Texture->InitTexture(kGUITextureSide, kGUITextureSide, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> texels;
        for (int i = 0; i < kGUITextureSide * kGUITextureSide; ++i)
            texels.push_back(
                ColorRGBA32(static_cast<uint8_t>(40 + 12 * i), static_cast<uint8_t>(250 - 9 * i), 128, 255));
        m_Texture->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
        m_Texture->Apply(false, false);
    }
    void TearDownScene() override { m_GUITextureShader.Stop(); }

    template<class Draw>
    std::vector<ColorRGBA32> Frame(Draw draw)
    {
        GfxDevice& gfx = GetGfxDevice();
        gfx.BeginFrame();
        // The whole screen, whatever the test before left.
        gfx.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
        gfx.DisableScissor();
        gfx.Clear(kGfxClearAll, kGUITextureClear, 1.0f, 0);
        draw();
        gfx.EndFrame();
        return ReadScreenColors();
    }

    Texture2D* m_Texture = nullptr;
    BuiltinGUITextureShader m_GUITextureShader;
};

int LargestGUITextureDifference(const std::vector<ColorRGBA32>& a, const std::vector<ColorRGBA32>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest
            = std::max({ largest, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b) });
    return largest;
}

int PixelsOffTheGUITextureClear(const std::vector<ColorRGBA32>& pixels)
{
    const ColorRGBA32 clear(kGUITextureClear);
    int count = 0;
    for (const ColorRGBA32& pixel : pixels)
        if (std::abs(pixel.r - clear.r) > 1 || std::abs(pixel.g - clear.g) > 1 || std::abs(pixel.b - clear.b) > 1)
            ++count;
    return count;
}
} // namespace

TEST_F(GUITextureGLESTest, ATextureWithoutBordersCoversWhatItsWholeGridWouldWithTheSameColours)
{
    CameraTestScene scene(false);
    Velto::GameObject& gameObject = scene.MakeGameObject("Logo");
    Velto::Transform& transform = *gameObject.QueryComponentTransform();
    transform.SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    transform.SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    GUITexture& texture = scene.Attach<GUITexture>(gameObject);
    texture.SetTexture(m_Texture);
    const ColorRGBAf color(0.5f, 0.5f, 0.5f, 0.5f);
    texture.SetColor(color);
    const Rectf screen(0.0f, 0.0f, static_cast<float>(kScreenSize), static_cast<float>(kScreenSize));
    // Whole pixels, and fractions the box rounds.
    const Rectf insets[] = { Rectf(-16.0f, -16.0f, 32.0f, 32.0f), Rectf(-20.4f, -9.6f, 27.3f, 41.5f) };
    for (const Rectf& inset : insets)
    {
        texture.SetPixelInset(inset);
        const std::vector<ColorRGBA32> drawn = Frame([&] { texture.RenderGUIElement(screen); });
        const std::vector<ColorRGBA32> grid = Frame(
            [&]
            {
                LoadPixelMatrix(screen, GetGfxDevice(), true, false);
                const GUITexture::Grid cells = texture.CalculateGrid(
                    texture.CalculateDrawBox(screen), m_Texture->GetDataWidth(), m_Texture->GetDataHeight());
                Velto::Material& material = *GetGUITextureMaterial();
                HandleGUITextureProps(material.GetWritableProperties(), m_Texture);
                ColorRGBA32 vertexColor;
                vertexColor.Set(color);
                DrawGUIGrid(cells.columns, cells.us, cells.rows, cells.vs, vertexColor, material);
            });
        EXPECT_GT(PixelsOffTheGUITextureClear(grid), 32 * 32 / 2) << "the grid drew the texture at " << inset.x;
        EXPECT_EQ(PixelsOffTheGUITextureClear(grid), PixelsOffTheGUITextureClear(drawn)) << inset.x;
        EXPECT_EQ(0, LargestGUITextureDifference(grid, drawn)) << inset.x;
    }
}
