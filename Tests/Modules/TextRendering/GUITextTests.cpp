#include "Modules/TextRendering/GUIText.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

using namespace TextRenderingPrivate;

namespace
{
class GUITextTest : public FontTest
{
protected:
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        FontTest::TearDown();
    }

    GUIText& MakeGUIText(CameraTestScene& scene, const Vector3f& position)
    {
        Velto::GameObject& gameObject = scene.MakeGameObject("Label");
        gameObject.QueryComponentTransform()->SetLocalPosition(position);
        return scene.Attach<GUIText>(gameObject);
    }
};
} // namespace

TEST_F(GUITextTest, APixelCorrectTextAtTheCentreTranslatesByHalfTheCamera)
{
    CameraTestScene scene(false);
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    GUIText& text = MakeGUIText(scene, Vector3f(0.5f, 0.5f, 0.0f));
    text.SetFont(&font);
    text.m_Text = "Hello";
    TextMeshGenerator* generator = text.GetTextMeshGenerator();
    ASSERT_NE(nullptr, generator);
    Matrix4x4f view = text.CalculateViewMatrix(Rectf(0.0f, 0.0f, 1280.0f, 720.0f), *generator);
    EXPECT_FLOAT_EQ(640.0f, view.Get(0, 3));
    EXPECT_FLOAT_EQ(360.0f, view.Get(1, 3));
    EXPECT_FLOAT_EQ(-1.0f, view.Get(1, 1));
    // Middle centre: the anchor offset is (-w / 2, h / 2).
    text.m_Anchor = kMiddleCenter;
    generator = text.GetTextMeshGenerator();
    const float w = generator->GetTextWidth();
    const float h = generator->GetTextHeight();
    view = text.CalculateViewMatrix(Rectf(0.0f, 0.0f, 1280.0f, 720.0f), *generator);
    EXPECT_FLOAT_EQ(640.0f + std::floor(-w * 0.5f + 0.5f), view.Get(0, 3));
    EXPECT_FLOAT_EQ(360.0f + std::floor(h * 0.5f + 0.5f), view.Get(1, 3));
}

TEST_F(GUITextTest, AnEmptyTextHasAnEmptyScreenRect)
{
    CameraTestScene scene(false);
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    GUIText& text = MakeGUIText(scene, Vector3f(0.5f, 0.5f, 0.0f));
    text.SetFont(&font);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), text.GetScreenRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f)));
}

TEST_F(GUITextTest, WithoutTheBuiltInFontNothingIsDrawn)
{
    CameraTestScene scene(false);
    GUIText& text = MakeGUIText(scene, Vector3f(0.5f, 0.5f, 0.0f));
    text.m_Text = "Hello";
    ConsoleCapture console;
    Font* font = nullptr;
    Velto::Material* material = nullptr;
    EXPECT_FALSE(text.GetFontAndMaterial(font, material));
    EXPECT_TRUE(console.Contains("Couldn't load default font!"));
    EXPECT_EQ(nullptr, font);
}

TEST_F(GUITextTest, AFontWithoutMaterialDrawsWithTheBuiltInFontsMaterial)
{
    CameraTestScene scene(false);
    Font& builtin = MakeDynamicFont(kDejaVuSansPath, 16);
    Velto::Material* material = CreateFontObject<Velto::Material>();
    m_Objects.push_back(material);
    builtin.SetMaterial(PPtr<Velto::Material>(material));
    SetBuiltinFontForTests(&builtin);
    Font& own = MakeDynamicFont(kDejaVuSansBoldPath, 16);
    GUIText& text = MakeGUIText(scene, Vector3f(0.5f, 0.5f, 0.0f));
    text.SetFont(&own);
    Font* font = nullptr;
    Velto::Material* used = nullptr;
    ASSERT_TRUE(text.GetFontAndMaterial(font, used));
    EXPECT_EQ(&own, font);
    EXPECT_EQ(material, used);
}
