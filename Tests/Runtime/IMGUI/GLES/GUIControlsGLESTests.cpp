// Controls drawn on the system's driver through the GUI's styles, read back and compared within 2
// per channel with the same pictures drawn here directly: the bordered background by
// DrawGUITexture with the GUI blend material, the text as the laid-out text mesh with the GUI text
// material, both clipped to the whole screen.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Modules/TextRendering/GLES/DynamicFontGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/BuiltinShaderResource.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/InternalShaders.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const ColorRGBA32 kGUIClear(51, 102, 204, 255);
const ColorRGBA32 kGUIBackgroundEdge(200, 40, 40, 255);
const ColorRGBA32 kGUIBackgroundMiddle(240, 240, 220, 255);
const ColorRGBA32 kGUILabelText(255, 255, 0, 255);
const ColorRGBA32 kGUIButtonText(0, 0, 0, 255);
const int kGUIBackgroundSide = 8;
const int kGUIBackgroundBorder = 2;
// Position, colour and the first texture coordinates, as the GUI draws its text.
const unsigned kGUITextChannelMask = 13;

const Rectf kGUIButtonRect(4.0f, 30.0f, 56.0f, 28.0f);

// The screen read back, rows from the bottom as the device gives them.
struct GUIPicture
{
    int side = 0;
    std::vector<ColorRGBA32> pixels;
    // With y growing downwards, as the GUI places things.
    const ColorRGBA32& At(int x, int y) const { return pixels[static_cast<size_t>((side - 1 - y) * side + x)]; }
};

bool NearGUIColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

std::string DescribeGUIColor(const ColorRGBA32& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// The built-in GUI shaders where the GUI finds them, a real font as the default GUI font, the
// text module and display 0's GUI state; a background with a red two-pixel edge for the button.
class GUIControlsGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        InitPathNamePersistentManager(2);
        GetBuiltinResourceManager().InitializeResources();
        m_StartedResources = true;
        Shader* clip
            = MakeBuiltinShaderResource("Internal-GUITextureClip.shader", InternalShaders::MakeGUITextureClipShader());
        Shader* clipText = MakeBuiltinShaderResource(
            "Internal-GUITextureClipText.shader", InternalShaders::MakeGUITextureClipTextShader());
        ASSERT_NE(nullptr, clip);
        ASSERT_NE(nullptr, clipText);
        Keep(clip);
        Keep(clipText);

        TextRenderingPrivate::Font::InitializeClass();
        TextRenderingPrivate::InitializeTextRenderingModule();
        m_Font = Keep(MakeEmbeddedDynamicFont(m_Atlas));
        Keep(m_Atlas);
        GUIStyle::SetDefaultFont(m_Font);

        m_Background = Keep(VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateAndAssignInstanceID(m_Background);
        ASSERT_TRUE(m_Background->InitTexture(kGUIBackgroundSide, kGUIBackgroundSide, kTexFormatRGBA32, 0));
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < kGUIBackgroundSide; ++y)
            for (int x = 0; x < kGUIBackgroundSide; ++x)
            {
                const bool edge = x < kGUIBackgroundBorder || y < kGUIBackgroundBorder
                    || x >= kGUIBackgroundSide - kGUIBackgroundBorder || y >= kGUIBackgroundSide - kGUIBackgroundBorder;
                pixels.push_back(edge ? kGUIBackgroundEdge : kGUIBackgroundMiddle);
            }
        m_Background->SetPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
        m_Background->Apply(false, false);

        m_Label.m_Normal.m_TextColor = ColorRGBAf(kGUILabelText);
        m_Label.m_Alignment = kUpperLeft;
        m_Button.m_Normal.m_Background.m_InstanceID = m_Background->GetInstanceID();
        m_Button.m_Normal.m_TextColor = ColorRGBAf(kGUIButtonText);
        m_Button.m_Alignment = kMiddleCenter;
        m_Button.m_Border.m_Left = m_Button.m_Border.m_Right = kGUIBackgroundBorder;
        m_Button.m_Border.m_Top = m_Button.m_Border.m_Bottom = kGUIBackgroundBorder;
        InitGUIState(0);
    }
    void TearDownScene() override
    {
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        CleanupGUIResources();
        TextRenderingPrivate::TextMeshGenerator::Flush();
        TextRenderingPrivate::CleanupTextRenderingModule();
        // The font's faces close before FreeType stops.
        DestroyObjects(objects);
        TextRenderingPrivate::Font::CleanupClass();
        if (m_StartedResources)
        {
            GetBuiltinResourceManager().DestroyAllResources();
            CleanupPersistentManager();
        }
    }

    GUIState& State() { return GetSpecificGUIState(0); }

    static GUIContent Text(const char* text)
    {
        GUIContent content;
        content.m_Text = UTF16String(text);
        return content;
    }

    static void Clear() { GetGfxDevice().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(kGUIClear), 1.0f, 0); }

    // One repaint of an OnGUI drawing the label and then the button.
    void RepaintThroughTheGUI(bool enabled)
    {
        InputEvent& event = State().GetCurrentEvent();
        event.type = InputEvent::kRepaint;
        event.mousePosition = m_Mouse;
        State().m_ClipState.BeginOnGUI(event);
        State().BeginOnGUI(&m_IDs);
        State().m_OnGUIState.enabled = enabled;
        IMGUI::GUILabel(State(), m_LabelRect, m_LabelText, m_Label);
        if (m_WithButton)
            IMGUI::GUIButton(State(), kGUIButtonRect, m_ButtonText, m_Button);
        State().EndOnGUI();
        State().m_ClipState.EndOnGUI(event);
    }

    // The screen's pixel matrix with y growing downwards and the GUI clip over the whole screen.
    static void LoadScreenPixelMatrix()
    {
        GfxDevice& device = GetGfxDevice();
        device.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
        Matrix4x4f projection;
        CalcPixelMatrix(Rectf(0.0f, kScreenSize, kScreenSize, -kScreenSize), projection);
        ApplyTexelOffsetsToPixelMatrix(false, projection, true);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
        GUIStyle::SetGUIClipRect(Rectf(0.0f, 0.0f, kScreenSize, kScreenSize));
    }

    // The text's mesh in the GUI text material over the atlas, aligned in the rect.
    void DrawTextMesh(const GUIStyle& style, const Rectf& rect, const GUIContent& content, ColorRGBA32 color,
        float alignX, float alignY)
    {
        TextRendering::TextMeshGenerator* generator = style.GetGenerator(rect, content, color);
        ASSERT_NE(nullptr, generator);
        Mesh* mesh = generator->GetMesh();
        ASSERT_NE(nullptr, mesh);
        ASSERT_GT(mesh->GetVertexCount(), 0u);
        Velto::Material* material = GetGUITextMaterial();
        ASSERT_NE(nullptr, material);
        material->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        material->SetTexture(RavidoDev::FastPropertyName("_MainTex"), m_Font->GetTexture());
        // The text's own rect sits by the alignment on whole pixels, and the mesh hangs from its
        // anchor there: the left edge, or the middle for centred text.
        const float width = generator->GetTextWidth();
        const float height = generator->GetTextHeight();
        const float left = std::floor(rect.x + (rect.width - width) * alignX + 0.5f);
        const float top = std::floor(rect.y + (rect.height - height) * alignY + 0.5f);
        Matrix4x4f view = Matrix4x4f::identity;
        view.SetTranslate(Vector3f(std::floor(left + width * alignX + 0.5f), top, 0.0f));
        GetGfxDevice().SetViewMatrix(view);
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            if (const ChannelAssigns* channels = material->SetPassSlow(pass, GetSharedPassContext(), 0))
                DrawUtil::DrawTextMeshRaw(*channels, *mesh, kGUITextChannelMask);
        GetGfxDevice().SetViewMatrix(Matrix4x4f::identity);
    }

    // The label's text and the button's background and text, each colour's alpha scaled.
    void DrawDirectly(float alpha)
    {
        LoadScreenPixelMatrix();
        auto faded = [alpha](ColorRGBA32 c)
        {
            ColorRGBAf f(c);
            f.a *= alpha;
            return ColorRGBA32(f);
        };
        DrawTextMesh(m_Label, m_LabelRect, m_LabelText, faded(kGUILabelText), 0.0f, 0.0f);
        LoadScreenPixelMatrix();
        DrawGUITexture(kGUIButtonRect, m_Background, Rectf(0.0f, 0.0f, 1.0f, 1.0f), kGUIBackgroundBorder,
            kGUIBackgroundBorder, kGUIBackgroundBorder, kGUIBackgroundBorder, faded(ColorRGBA32(255, 255, 255, 255)),
            GetGUIBlendMaterial());
        DrawTextMesh(m_Button, kGUIButtonRect, m_ButtonText, faded(kGUIButtonText), 0.5f, 0.5f);
    }

    GUIPicture ReadBack()
    {
        GUIPicture picture;
        picture.side = kScreenSize;
        picture.pixels = ReadScreenColors();
        return picture;
    }

    template<class Draw>
    GUIPicture Frame(Draw draw)
    {
        GetGfxDevice().BeginFrame();
        Clear();
        draw();
        GetGfxDevice().EndFrame();
        return ReadBack();
    }

    // Every pixel within 2 per channel; a failure prints both pictures, expected on the left, with
    // an x where they differ.
    static void ExpectMatches(const GUIPicture& expected, const GUIPicture& actual)
    {
        int mismatches = 0;
        std::string first;
        for (int y = 0; y < expected.side; ++y)
            for (int x = 0; x < expected.side; ++x)
                if (!NearGUIColor(expected.At(x, y), actual.At(x, y)) && mismatches++ == 0)
                    first = std::to_string(x) + ", " + std::to_string(y) + ": expected "
                        + DescribeGUIColor(expected.At(x, y)) + ", read " + DescribeGUIColor(actual.At(x, y));
        if (mismatches > 0)
            for (int y = 0; y < expected.side; ++y)
            {
                std::string a, b;
                for (int x = 0; x < expected.side; ++x)
                {
                    const bool same = NearGUIColor(expected.At(x, y), actual.At(x, y));
                    a += NearGUIColor(expected.At(x, y), kGUIClear) ? '.' : same ? '#' : 'x';
                    b += NearGUIColor(actual.At(x, y), kGUIClear) ? '.' : same ? '#' : 'x';
                }
                printf("%2d %s | %s\n", y, a.c_str(), b.c_str());
            }
        EXPECT_EQ(0, mismatches) << "first at " << first;
    }

    // Pixels off the clear colour inside the rect.
    static int Marked(const GUIPicture& picture, const Rectf& rect)
    {
        int count = 0;
        for (int y = int(rect.y); y < int(rect.y + rect.height); ++y)
            for (int x = int(rect.x); x < int(rect.x + rect.width); ++x)
                if (!NearGUIColor(picture.At(x, y), kGUIClear))
                    ++count;
        return count;
    }

    ObjectGUIState m_IDs;
    Vector2f m_Mouse = Vector2f(-100.0f, -100.0f);
    Rectf m_LabelRect = Rectf(4.0f, 4.0f, 56.0f, 20.0f);
    bool m_WithButton = true;
    GUIStyle m_Label;
    GUIStyle m_Button;
    GUIContent m_LabelText = Text("Hi");
    GUIContent m_ButtonText = Text("Go");
    TextRenderingPrivate::Font* m_Font = nullptr;
    Texture2D* m_Atlas = nullptr;
    Texture2D* m_Background = nullptr;
    bool m_StartedResources = false;
};
} // namespace

TEST_F(GUIControlsGLESTest, ALabelAndAButtonMatchTheDirectTextureAndTextMeshDraws)
{
    const GUIPicture actual = Frame([this] { RepaintThroughTheGUI(true); });
    const GUIPicture expected = Frame([this] { DrawDirectly(1.0f); });
    // The pictures hold the text and the background at all.
    EXPECT_GT(Marked(expected, m_LabelRect), 20);
    const ColorRGBA32 edge = expected.At(int(kGUIButtonRect.x), int(kGUIButtonRect.y + kGUIButtonRect.height / 2));
    EXPECT_TRUE(NearGUIColor(kGUIBackgroundEdge, edge)) << DescribeGUIColor(edge);
    ExpectMatches(expected, actual);
}

TEST_F(GUIControlsGLESTest, ADisabledGUIDrawsTheNormalStateAtHalfAlpha)
{
    // The mouse over the button, which has a hover background the disabled GUI must not show.
    m_Button.m_Hover.m_Background.m_InstanceID = m_Atlas->GetInstanceID();
    m_Mouse = Vector2f(kGUIButtonRect.x + 10.0f, kGUIButtonRect.y + 10.0f);
    const GUIPicture actual = Frame([this] { RepaintThroughTheGUI(false); });
    const GUIPicture expected = Frame([this] { DrawDirectly(0.5f); });
    const ColorRGBA32 edge = expected.At(int(kGUIButtonRect.x), int(kGUIButtonRect.y + kGUIButtonRect.height / 2));
    // Half the red edge over the clear colour.
    EXPECT_NEAR((kGUIBackgroundEdge.r + kGUIClear.r) / 2, edge.r, 2) << DescribeGUIColor(edge);
    ExpectMatches(expected, actual);
}

TEST_F(GUIControlsGLESTest, AClippingStyleNeverDrawsOutsideItsPaddedRect)
{
    // Text far wider and taller than the padded rect, placed to run over every side of it.
    m_WithButton = false;
    m_Label.m_FontSize = 40;
    m_Label.m_Alignment = kMiddleCenter;
    m_Label.m_Padding.m_Left = 3;
    m_Label.m_Padding.m_Right = 5;
    m_Label.m_Padding.m_Top = 4;
    m_Label.m_Padding.m_Bottom = 2;
    m_LabelText = Text("WWWWWW");
    m_LabelRect = Rectf(16.0f, 20.0f, 30.0f, 24.0f);
    const Rectf padded(19.0f, 24.0f, 22.0f, 18.0f);
    struct Case
    {
        int clipping;
        bool outside;
    };
    for (const Case& c : { Case { 1, false }, Case { 0, true } })
    {
        m_Label.m_TextClipping = c.clipping;
        const GUIPicture picture = Frame([this] { RepaintThroughTheGUI(true); });
        const int inside = Marked(picture, padded);
        const int outside = Marked(picture, Rectf(0.0f, 0.0f, kScreenSize, kScreenSize)) - inside;
        EXPECT_GT(inside, 100) << "clipping " << c.clipping;
        EXPECT_EQ(c.outside, outside > 0) << "clipping " << c.clipping << ": " << outside << " pixels outside";
    }
}
