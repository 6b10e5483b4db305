#include "Modules/TextRendering/TextMesh.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <algorithm>

using namespace TextRenderingPrivate;

namespace
{
class TextMeshTest : public FontTest
{
protected:
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        FontTest::TearDown();
    }

    TextMesh& MakeTextMesh(Font& font)
    {
        TextMesh* mesh = CreateFontObject<TextMesh>();
        m_Objects.push_back(mesh);
        mesh->SetFont(PPtr<Font>(&font));
        return *mesh;
    }

    // The mesh's vertex positions.
    std::vector<Vector3f> Positions(TextMesh& text)
    {
        Mesh& mesh = *text.GetMesh();
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        if (!positions.empty())
            mesh.ExtractVertexArray(positions.data());
        return positions;
    }
};
} // namespace

TEST_F(TextMeshTest, SettingACurrentValueDoesNotRegenerate)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMesh& text = MakeTextMesh(font);
    text.SetText("Hello");
    const int applied = text.GetApplyCount();
    text.SetText("Hello");
    text.SetFont(PPtr<Font>(&font));
    text.SetColor(ColorRGBA32(255, 255, 255, 255));
    text.SetFontSize(0);
    text.SetCharacterSize(1.0f);
    EXPECT_EQ(applied, text.GetApplyCount());
    text.SetFontSize(20);
    EXPECT_EQ(applied + 1, text.GetApplyCount());
    EXPECT_EQ(24u, text.GetMesh()->GetVertexCount());
}

TEST_F(TextMeshTest, TheMeshIsScaledByCharacterSizeAndPixelScaleAndFlipped)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    font.SetPixelScale(1.0f);
    TextMesh& text = MakeTextMesh(font);
    text.SetText("A");
    const std::vector<Vector3f> full = Positions(text);
    text.SetCharacterSize(0.1f);
    const std::vector<Vector3f> tenth = Positions(text);
    ASSERT_EQ(full.size(), tenth.size());
    ASSERT_FALSE(full.empty());
    TextMeshGenerator* generator = TextMeshGenerator::Get(UTF16String("A"), &font, kUpperLeft, kLeft, 0.0f, 4.0f, 1.0f,
        true, false, ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
    std::vector<Vector3f> source(generator->GetMesh()->GetVertexCount());
    generator->GetMesh()->ExtractVertexArray(source.data());
    for (size_t i = 0; i < full.size(); ++i)
    {
        EXPECT_NEAR(source[i].x, full[i].x, 1e-4f);
        EXPECT_NEAR(-source[i].y, full[i].y, 1e-4f);
        EXPECT_NEAR(source[i].x * 0.1f, tenth[i].x, 1e-4f);
        EXPECT_NEAR(-source[i].y * 0.1f, tenth[i].y, 1e-4f);
    }
}

TEST_F(TextMeshTest, LowerAnchorsLiftTheTextByItsHeight)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    font.SetPixelScale(1.0f);
    TextMesh& text = MakeTextMesh(font);
    text.SetText("A");
    const std::vector<Vector3f> upper = Positions(text);
    text.SetAnchor(kLowerLeft);
    text.SetOffsetZ(2.0f);
    const std::vector<Vector3f> lower = Positions(text);
    TextMeshGenerator* generator = TextMeshGenerator::Get(UTF16String("A"), &font, kLowerLeft, kLeft, 0.0f, 4.0f, 1.0f,
        true, false, ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
    const float h = generator->GetTextHeight();
    ASSERT_EQ(upper.size(), lower.size());
    for (size_t i = 0; i < upper.size(); ++i)
    {
        EXPECT_NEAR(upper[i].y + h, lower[i].y, 1e-4f);
        EXPECT_FLOAT_EQ(2.0f, lower[i].z);
    }
    text.SetAnchor(kUpperRight);
    const std::vector<Vector3f> right = Positions(text);
    const float w = TextMeshGenerator::Get(UTF16String("A"), &font, kUpperRight, kLeft, 0.0f, 4.0f, 1.0f, true, false,
        ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0)
                        ->GetTextWidth();
    for (size_t i = 0; i < upper.size(); ++i)
        EXPECT_NEAR(upper[i].x - w, right[i].x, 1e-4f);
}

// At shut-down the world's destruction may take the text's hidden mesh before the text.
TEST_F(TextMeshTest, AMeshDestroyedBeforeTheTextIsNotFreedAgain)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    TextMesh& text = MakeTextMesh(font);
    text.SetText("Hello");
    ASSERT_NE(nullptr, text.GetMesh());
    DestroySingleObject(text.GetMesh());
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &text));
    ConsoleCapture capture;
    DestroySingleObject(&text);
    EXPECT_EQ(std::string::npos, capture.Get().find("Invalid memory pointer")) << capture.Get();
}
