// Text drawn on the system's driver: a TextMesh seen by a camera and a GUIText through the camera's
// GUI layer, both in the built-in font (Liberation Sans, as the builder embeds it) with the
// builder's "Font.shader". Each frame read back matches, within 2 per channel, a composite made
// here on the CPU from the atlas's own pixels at the laid-out quads. The camera maps one world
// unit to one pixel and the text sits on whole pixels, so every pixel samples one atlas texel.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Modules/TextRendering/GLES/DynamicFontGLES.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/FontShader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kTextFrameClear(51, 102, 204, 255);

// An RGB picture of the screen, rows from the bottom.
struct TextFramePicture
{
    int side = 0;
    std::vector<ColorRGBA32> pixels;
    ColorRGBA32& At(int x, int y) { return pixels[static_cast<size_t>(y * side + x)]; }
};

// Laid-out quads in screen pixels (from the lower left) with their atlas coordinates and colours.
struct TextFrameQuads
{
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
};

TextFrameQuads QuadsOf(const Mesh& mesh, const Matrix4x4f& toScreen)
{
    TextFrameQuads quads;
    const unsigned count = mesh.GetVertexCount();
    quads.positions.resize(count);
    quads.uvs.resize(count);
    quads.colors.resize(count);
    mesh.ExtractVertexArray(quads.positions.data());
    mesh.ExtractUvArray(0, reinterpret_cast<float*>(quads.uvs.data()), 2);
    mesh.ExtractColorArray(quads.colors.data());
    for (Vector3f& position : quads.positions)
        position = toScreen.MultiplyPoint3(position);
    return quads;
}

// The atlas's alpha at a texture coordinate, filtered as the device filters it: the four nearest
// texels weighted by distance, repeating past the edges as the atlas texture is set to.
float SampleBilinear(const ImageReference& image, const Vector2f& uv)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const float tx = uv.x * width - 0.5f;
    const float ty = uv.y * height - 0.5f;
    const int x0 = int(std::floor(tx));
    const int y0 = int(std::floor(ty));
    const float fx = tx - x0;
    const float fy = ty - y0;
    auto at = [&](int x, int y)
    {
        x = (x % width + width) % width;
        y = (y % height + height) % height;
        return float(image.GetRowPtr(y)[x]);
    };
    const float bottom = at(x0, y0) * (1.0f - fx) + at(x0 + 1, y0) * fx;
    const float top = at(x0, y0 + 1) * (1.0f - fx) + at(x0 + 1, y0 + 1) * fx;
    return bottom * (1.0f - fy) + top * fy;
}

// The clear colour with every quad blended over it as the font shader does: the vertex colour
// with the atlas texel's alpha times the vertex alpha, source over destination.
TextFramePicture Composite(const TextFrameQuads& quads, Texture2D& atlas, int side)
{
    TextFramePicture picture;
    picture.side = side;
    picture.pixels.assign(static_cast<size_t>(side) * side, kTextFrameClear);
    ImageReference image;
    if (!atlas.GetWriteImageReference(&image, 0, 0))
        return picture;
    for (size_t first = 0; first + 3 < quads.positions.size(); first += 4)
    {
        float x0 = quads.positions[first].x, x1 = x0, y0 = quads.positions[first].y, y1 = y0;
        for (size_t k = first; k < first + 4; ++k)
        {
            x0 = std::min(x0, quads.positions[k].x);
            x1 = std::max(x1, quads.positions[k].x);
            y0 = std::min(y0, quads.positions[k].y);
            y1 = std::max(y1, quads.positions[k].y);
        }
        if (x1 <= x0 || y1 <= y0)
            continue;
        // The atlas coordinates at the quad's four corners, found by position.
        Vector2f corner[2][2];
        for (size_t k = first; k < first + 4; ++k)
        {
            const int right = quads.positions[k].x > (x0 + x1) / 2 ? 1 : 0;
            const int top = quads.positions[k].y > (y0 + y1) / 2 ? 1 : 0;
            corner[right][top] = quads.uvs[k];
        }
        const ColorRGBA32 color = quads.colors[first];
        // The pixels whose centres the quad covers, as the rasteriser takes them.
        for (int y = std::max(0, int(std::ceil(y0 - 0.5f))); y < std::min(side, int(std::ceil(y1 - 0.5f))); ++y)
            for (int x = std::max(0, int(std::ceil(x0 - 0.5f))); x < std::min(side, int(std::ceil(x1 - 0.5f))); ++x)
            {
                const float s = (x + 0.5f - x0) / (x1 - x0);
                const float t = (y + 0.5f - y0) / (y1 - y0);
                const Vector2f bottom = corner[0][0] * (1.0f - s) + corner[1][0] * s;
                const Vector2f top = corner[0][1] * (1.0f - s) + corner[1][1] * s;
                const Vector2f uv = bottom * (1.0f - t) + top * t;
                const float texel = SampleBilinear(image, uv);
                const float alpha = texel / 255.0f * color.a / 255.0f;
                ColorRGBA32& out = picture.At(x, y);
                out.r = uint8_t(std::lround(color.r * alpha + out.r * (1.0f - alpha)));
                out.g = uint8_t(std::lround(color.g * alpha + out.g * (1.0f - alpha)));
                out.b = uint8_t(std::lround(color.b * alpha + out.b * (1.0f - alpha)));
            }
    }
    return picture;
}

class TextFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        TextRenderingPrivate::Font::InitializeClass();
        GUILayer::InitializeClass();
        // The atlas is kept as an image too, so the composite reads the texels the driver got.
        TextRenderingPrivate::SetDynamicFontTexturesOnCPU(true);
        m_Font = Keep(MakeEmbeddedDynamicFont(m_Atlas));
        Keep(m_Atlas);
        m_Font->SetName("Arial.ttf");
        Velto::Material* material = MakeStoredShaderMaterial(FontShader::MakeFontShader(), objects);
        material->SetTexture(RavidoDev::FastPropertyName("_MainTex"), m_Atlas);
        m_Font->SetMaterial(PPtr<Velto::Material>(material));
        TextRenderingPrivate::SetBuiltinFontForTests(m_Font);

        m_Scene.reset(new CameraTestScene(false));
        m_Camera = &m_Scene->MakeCamera("Main");
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(ColorRGBAf(51 / 255.0f, 102 / 255.0f, 204 / 255.0f, 1.0f));
        // Half the screen's height in world units: one unit is one pixel, the origin a pixel corner.
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(kScreenSize / 2.0f);
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(100.0f);
    }
    void TearDownScene() override
    {
        m_Scene.reset();
        TextRenderingPrivate::TextMeshGenerator::Flush();
        TextRenderingPrivate::SetBuiltinFontForTests(nullptr);
        TextRenderingPrivate::SetDynamicFontTexturesOnCPU(false);
        // The font's faces close before FreeType stops.
        DestroySingleObject(m_Font);
        GUILayer::CleanupClass();
        TextRenderingPrivate::Font::CleanupClass();
    }

    void Render() { m_Camera->StandaloneRender(Camera::kRenderFlagSetRenderTarget, nullptr, std::string()); }

    TextFramePicture ReadBack()
    {
        TextFramePicture picture;
        picture.side = kScreenSize;
        picture.pixels = ReadScreenColors();
        return picture;
    }

    // Every pixel within 2 per channel of the composite, and the text there at all.
    static void ExpectMatches(TextFramePicture& expected, TextFramePicture& actual)
    {
        int textPixels = 0;
        int mismatches = 0;
        std::string first;
        for (int y = 0; y < expected.side; ++y)
            for (int x = 0; x < expected.side; ++x)
            {
                const ColorRGBA32 want = expected.At(x, y);
                const ColorRGBA32 got = actual.At(x, y);
                if (std::abs(want.b - kTextFrameClear.b) > 40)
                    ++textPixels;
                if (std::abs(want.r - got.r) > 2 || std::abs(want.g - got.g) > 2 || std::abs(want.b - got.b) > 2)
                {
                    if (mismatches++ == 0)
                        first = std::to_string(x) + ", " + std::to_string(y) + ": expected " + std::to_string(want.r)
                            + " " + std::to_string(want.g) + " " + std::to_string(want.b) + ", read "
                            + std::to_string(got.r) + " " + std::to_string(got.g) + " " + std::to_string(got.b);
                }
            }
        // A failure shows both pictures, composite on the left, as the distance from the clear colour.
        if (mismatches > 0)
            for (int y = expected.side - 1; y >= 0; --y)
            {
                std::string a, b;
                for (int x = 0; x < expected.side; ++x)
                {
                    a += " .:-=+*#%@"[std::min(9, std::abs(expected.At(x, y).b - 204) / 16)];
                    b += " .:-=+*#%@"[std::min(9, std::abs(actual.At(x, y).b - 204) / 16)];
                }
                printf("%2d %s | %s\n", y, a.c_str(), b.c_str());
            }
        EXPECT_GT(textPixels, 40);
        EXPECT_EQ(0, mismatches) << "first at " << first;
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Camera* m_Camera = nullptr;
    TextRenderingPrivate::Font* m_Font = nullptr;
    Texture2D* m_Atlas = nullptr;
};
} // namespace

TEST_F(TextFrameGLESTest, ATextMeshSeenByACameraMatchesTheAtlasComposite)
{
    Velto::GameObject& gameObject = m_Scene->MakeGameObject("Hello");
    // Ten units before the camera, the text's upper left at (-28, 8): inside the 64-pixel screen.
    gameObject.QueryComponentTransform()->SetLocalPosition(Vector3f(-28.0f, 8.0f, 10.0f));
    MeshRenderer& renderer = m_Scene->Attach<MeshRenderer>(gameObject);
    renderer.SetMaterialCount(1);
    TextRenderingPrivate::TextMesh& text = m_Scene->Attach<TextRenderingPrivate::TextMesh>(gameObject);
    // The font's pixel scale is 0.1: a character size of 10 makes one unit one pixel.
    text.SetCharacterSize(10.0f);
    text.SetText("Hello");
    text.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ASSERT_EQ(m_Font, text.GetFont());
    ASSERT_EQ(m_Font->GetMaterial().GetInstanceID(), renderer.GetMaterial(0).GetInstanceID());
    Render();
    TextFramePicture actual = ReadBack();

    // World to screen: the camera at the origin looks along +z, the screen's centre at world 0.
    Matrix4x4f toScreen;
    toScreen.SetTranslate(Vector3f(kScreenSize / 2.0f - 28.0f, kScreenSize / 2.0f + 8.0f, 0.0f));
    const Mesh* mesh = text.GetMesh();
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(24u, mesh->GetVertexCount());
    TextFramePicture expected = Composite(QuadsOf(*mesh, toScreen), *m_Atlas, kScreenSize);
    ExpectMatches(expected, actual);
}

TEST_F(TextFrameGLESTest, AGUITextThroughTheGUILayerMatchesTheAtlasComposite)
{
    Velto::GameObject* cameraObject = m_Camera->GetGameObjectPtr();
    ASSERT_NE(nullptr, cameraObject);
    GUILayer& layer = m_Scene->Attach<GUILayer>(*cameraObject);
    layer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Velto::GameObject& gameObject = m_Scene->MakeGameObject("Label");
    gameObject.QueryComponentTransform()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    TextRenderingPrivate::GUIText& text = m_Scene->Attach<TextRenderingPrivate::GUIText>(gameObject);
    text.m_Text = "Hi";
    text.m_Anchor = kMiddleCenter;
    text.m_Color = ColorRGBA32(255, 255, 0, 255);
    text.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Render();
    TextFramePicture actual = ReadBack();

    TextRenderingPrivate::TextMeshGenerator* generator = text.GetTextMeshGenerator();
    ASSERT_NE(nullptr, generator);
    const Matrix4x4f toScreen = text.CalculateViewMatrix(Rectf(0.0f, 0.0f, kScreenSize, kScreenSize), *generator);
    TextFramePicture expected = Composite(QuadsOf(*generator->GetMesh(), toScreen), *m_Atlas, kScreenSize);
    ExpectMatches(expected, actual);
}
