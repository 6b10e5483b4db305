#include "Modules/TextRendering/DynamicFontData.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>

using namespace TextRenderingPrivate;

namespace
{
class DynamicFontDataTest : public FontTest
{
protected:
    void CopyInto(const TemporaryFolder& folder, const char* source, const char* name)
    {
        const std::vector<char> bytes = ReadFontFileBytes(source);
        std::ofstream out(folder.Path() + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

std::string FaceFamilyOf(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}
} // namespace

TEST_F(DynamicFontDataTest, OnlyFontExtensionsAreListedInAnyCase)
{
    TemporaryFolder folder("fonts");
    for (const char* name : { "a.TTF", "b.Otf", "c.ttc", "d.dfont", "e.pfb", "f.txt", "g.ttf.bak" })
        std::ofstream(folder.Path() + "/" + name) << "x";
    SetFontFolders({ folder.Path() });
    std::vector<std::string> paths;
    GetFontPaths(paths);
    ASSERT_EQ(4u, paths.size());
    EXPECT_EQ(folder.Path() + "/a.TTF", paths[0]);
    EXPECT_EQ(folder.Path() + "/d.dfont", paths[3]);
}

TEST_F(DynamicFontDataTest, ANameWithBoldItalicFindsTheFamilyAtStyle3)
{
    TemporaryFolder folder("fonts");
    CopyInto(folder, kLiberationSansBoldItalicPath, "LiberationSans-BoldItalic.ttf");
    SetFontFolders({ folder.Path() });
    ASSERT_EQ(1u, GetOSFontCatalogue().count(FontRef("Liberation Sans", 3)));
    DynamicFontData data;
    FT_Face face = data.GetFaceForCharacter({ "Liberation Sans Bold Italic" }, {}, 0, 'A');
    ASSERT_NE(nullptr, face);
    EXPECT_EQ("Liberation Sans", FaceFamilyOf(face));
    EXPECT_EQ(3u, EngineStyleFromFreeType(face->style_flags));
    std::vector<std::string> names;
    Font::GetOSFontNames(names);
    EXPECT_EQ(std::vector<std::string>({ "Liberation Sans Bold Italic" }), names);
}

TEST_F(DynamicFontDataTest, AFaceOfTheCanonicalStyleNameDisplacesAnEarlierCut)
{
    std::map<FontRef, OSFont> catalogue;
    const FontRef key("Example", 0);
    AddFaceToCatalogue(catalogue, key, OSFont { "/fonts/Example-Medium.ttf", 0 }, "Medium");
    AddFaceToCatalogue(catalogue, key, OSFont { "/fonts/Example-Regular.ttf", 0 }, "Regular");
    EXPECT_EQ("/fonts/Example-Regular.ttf", catalogue[key].path);
    // A later cut of another name keeps the regular face.
    AddFaceToCatalogue(catalogue, key, OSFont { "/fonts/Example-Condensed.ttf", 0 }, "Condensed");
    EXPECT_EQ("/fonts/Example-Regular.ttf", catalogue[key].path);
    AddFaceToCatalogue(catalogue, FontRef("Example", 1), OSFont { "/fonts/Example-Bold.ttf", 0 }, "Bold");
    EXPECT_EQ(2u, catalogue.size());
}

TEST_F(DynamicFontDataTest, FallbackFamiliesAnswerCharactersTheNamesLack)
{
    // Only the two packages' regular faces: other cuts installed beside them would be catalogued too.
    TemporaryFolder folder("fonts");
    CopyInto(folder, kLiberationSansPath, "LiberationSans-Regular.ttf");
    CopyInto(folder, kDejaVuSansPath, "DejaVuSans.ttf");
    SetFontFolders({ folder.Path() });
    SetFallbackFamilies({ "DejaVu Sans" });
    DynamicFontData data;
    // Liberation Sans has no chess symbols; DejaVu Sans has.
    EXPECT_EQ("DejaVu Sans", FaceFamilyOf(data.GetFaceForCharacter({ "Liberation Sans" }, {}, 0, 0x2654)));
    EXPECT_EQ("Liberation Sans", FaceFamilyOf(data.GetFaceForCharacter({ "Liberation Sans" }, {}, 0, 'A')));
    EXPECT_EQ(nullptr, data.GetFaceForCharacter({ "No Such Family" }, {}, 0, 0xE000));
}

TEST_F(DynamicFontDataTest, BadEmbeddedDataIsLoggedAndTheFallbacksGiveTheMetrics)
{
    SetFontFolders({ "/usr/share/fonts/truetype/dejavu" });
    SetFallbackFamilies({ "DejaVu Sans" });
    ConsoleCapture console;
    Font& broken = MakeBitmapFont();
    broken.SetConvertCase(Font::kDynamicFont);
    broken.GetFontData() = std::vector<char>(64, 'x');
    broken.SetFontSize(16);
    broken.SetupDynamicFont();
    EXPECT_TRUE(console.Contains("Failed to load font from memory"));
    EXPECT_FALSE(broken.GetDynamicFontData().HasFaces() && broken.GetFontNames().size() > 0);
    EXPECT_GT(broken.GetAscent(), 0.0f);
}

TEST_F(DynamicFontDataTest, TheEmbeddedFaceGivesNamesAndMetrics)
{
    Font& font = MakeDynamicFont(kDejaVuSansPath, 16);
    ASSERT_EQ(1u, font.GetFontNames().size());
    EXPECT_EQ("DejaVu Sans", font.GetFontNames()[0]);
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face = nullptr;
    ASSERT_EQ(0, FT_New_Face(library, kDejaVuSansPath, 0, &face));
    FT_Set_Pixel_Sizes(face, 16, 0);
    const float scale = static_cast<float>(face->size->metrics.y_ppem) / face->units_per_EM;
    EXPECT_FLOAT_EQ(face->ascender * scale, font.GetAscent());
    EXPECT_FLOAT_EQ(face->height * scale, font.GetLineSpacingField());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(DynamicFontDataTest, AnEmbeddedBoldFaceAnswersBoldAndPlainRequests)
{
    SetFontFolders({});
    SetFallbackFamilies({ "No Such Family" });
    Font& font = MakeDynamicFont(kDejaVuSansBoldPath, 16);
    DynamicFontData& data = font.GetDynamicFontData();
    FT_Face bold = data.GetFaceForFontRef(FontRef("DejaVu Sans", 1), {});
    FT_Face plain = data.GetFaceForFontRef(FontRef("DejaVu Sans", 0), {});
    ASSERT_NE(nullptr, bold);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(1u, EngineStyleFromFreeType(plain->style_flags));
}

TEST_F(DynamicFontDataTest, FallbackFontsAreSearchedOneLevelDeep)
{
    SetFontFolders({});
    SetFallbackFamilies({ "No Such Family" });
    Font& embedded = MakeDynamicFont(kDejaVuSansPath, 16);
    Font& user = MakeBitmapFont();
    user.SetConvertCase(Font::kDynamicFont);
    user.GetFallbackFonts().push_back(PPtr<Font>(&embedded));
    EXPECT_EQ(nullptr, user.GetDynamicFontData().GetFaceForCharacter({ "Missing" }, user.GetFallbackFonts(), 0, 'A'));
    FT_Face face = user.GetDynamicFontData().GetFaceForCharacter({ "DejaVu Sans" }, user.GetFallbackFonts(), 0, 'A');
    EXPECT_EQ("DejaVu Sans", FaceFamilyOf(face));
}
