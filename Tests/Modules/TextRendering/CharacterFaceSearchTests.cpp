// The order in which a character's face is searched for, and the searches a font remembers: the
// same answers as the whole search, each step taken once however many characters are missing, and
// forgotten when what they were made from changes.
#include "Modules/TextRendering/CharacterFaceSearch.h"
#include "Modules/TextRendering/DynamicFontData.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Modules/TextRendering/FontTestSupport.h"

#include <algorithm>
#include <fstream>

using namespace TextRenderingPrivate;

namespace
{
class CharacterFaceSearchTest : public FontTest
{
protected:
    // Only the two packages' regular faces installed, DejaVu Sans the one fallback family.
    void InstallTwoFaces()
    {
        for (const char* path : { kLiberationSansPath, kDejaVuSansPath })
        {
            const std::vector<char> bytes = ReadFontFileBytes(path);
            const std::string name = std::string(path).substr(std::string(path).find_last_of('/') + 1);
            std::ofstream out(m_Folder.Path() + "/" + name, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        SetFontFolders({ m_Folder.Path() });
        SetFallbackFamilies({ "DejaVu Sans" });
    }

    TemporaryFolder m_Folder { "fonts" };
};

std::string KeyText(const FontRef& key)
{
    return key.family + "/" + std::to_string(key.style);
}
} // namespace

TEST_F(CharacterFaceSearchTest, StepsGoThroughEachNameItsStyleWordsAndThenTheFallbackFamilies)
{
    const std::vector<std::string> names = { "A", "B Bold Italic" };
    const std::vector<std::string> families = { "F" };
    const struct
    {
        unsigned style;
        std::vector<std::string> keys;
    } cases[] = {
        { 0, { "A/0", "B Bold Italic/0", "B/3", "B/0", "F/0" } },
        { 2, { "A/2", "A/0", "B Bold Italic/2", "B Bold Italic/0", "B/3", "B/0", "F/2", "F/0" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        std::vector<std::string> keys;
        for (size_t step = 0; step < CharacterSearchStepCount(names.size(), families.size()); ++step)
        {
            FontRef key;
            if (CharacterSearchStep(names, families, c.style, step, key))
                keys.push_back(KeyText(key));
        }
        EXPECT_EQ(c.keys, keys);
    }
}

TEST_F(CharacterFaceSearchTest, RememberedSearchesAnswerAsTheWholeSearchDoes)
{
    InstallTwoFaces();
    DynamicFontData data;
    const std::vector<std::string> names
        = { "No Such Family", "Liberation Sans Bold", "Liberation Sans", "DejaVu Sans Italic" };
    // Latin in both faces, chess only in DejaVu Sans, a private-use character in neither; the same
    // characters again, answered from what the searches met.
    const unsigned characters[] = { 0x2654, 'A', 0xE000, 0x0416, 0x2654, 'A', 0xE000 };
    for (unsigned style = 0; style < 4; ++style)
        for (unsigned ch : characters)
        {
            SCOPED_TRACE(testing::Message() << "style " << style << ", character " << ch);
            const FT_Face whole = data.GetFaceForCharacter(names, {}, style, ch);
            EXPECT_EQ(whole, data.FindFaceForCharacter(names, {}, style, ch));
            EXPECT_EQ(ch == 0xE000, whole == nullptr);
        }
    EXPECT_EQ(data.GetFaceForFontRef(FontRef("DejaVu Sans", 0), {}), data.FindFaceForCharacter(names, {}, 0, 0x2654));
}

TEST_F(CharacterFaceSearchTest, MissingCharactersTakeEachStepOnceHoweverManyNamesTheFontLists)
{
    InstallTwoFaces();
    DynamicFontData data;
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i)
        names.push_back("Unknown " + std::to_string(i));
    const size_t steps = CharacterSearchStepCount(names.size(), GetFallbackFamilies().size());
    const unsigned kStyle = 256;
    for (unsigned ch = 0xE000; ch < 0xE000 + 300; ++ch)
        ASSERT_EQ(nullptr, data.FindFaceForCharacter(names, {}, kStyle, ch));
    EXPECT_EQ(steps, data.GetCharacterSearches().GetStepsTaken(kStyle));
    // The fallback family met on the way answers what it has, with no step more.
    EXPECT_EQ(data.GetFaceForFontRef(FontRef("DejaVu Sans", 0), {}), data.FindFaceForCharacter(names, {}, kStyle, 'A'));
    EXPECT_EQ(steps, data.GetCharacterSearches().GetStepsTaken(kStyle));
    EXPECT_EQ(0u, data.GetCharacterSearches().GetStepsTaken(0)) << "each style searches for itself";
}

TEST_F(CharacterFaceSearchTest, AFontForgetsItsSearchesWhenItsNamesFallbacksOrFacesChange)
{
    InstallTwoFaces();
    Font& font = MakeBitmapFont();
    font.SetConvertCase(Font::kDynamicFont);
    font.SetFontNames({ "Liberation Sans" });
    const auto find = [](Font& searcher, unsigned ch)
    {
        return searcher.GetDynamicFontData().FindFaceForCharacter(
            searcher.GetFontNames(), searcher.GetFallbackFonts(), 0, ch);
    };
    DynamicFontData& data = font.GetDynamicFontData();
    const FT_Face liberation = find(font, 'A');
    ASSERT_NE(nullptr, liberation);
    EXPECT_EQ(liberation, data.GetFaceForFontRef(FontRef("Liberation Sans", 0), {}));
    font.SetFontNames({ "DejaVu Sans" });
    const FT_Face dejaVu = find(font, 'A');
    EXPECT_EQ(data.GetFaceForFontRef(FontRef("DejaVu Sans", 0), {}), dejaVu);
    EXPECT_NE(liberation, dejaVu);

    // Nothing installed and no fallback family: a font of its own finds only what its fallback
    // fonts embed.
    SetFontFolders({});
    SetFallbackFamilies({ "No Such Family" });
    Font& embedded = MakeDynamicFont(kDejaVuSansPath, 16);
    Font& user = MakeBitmapFont();
    user.SetConvertCase(Font::kDynamicFont);
    user.SetFontNames({ "DejaVu Sans" });
    EXPECT_EQ(nullptr, find(user, 0x2654));
    user.GetFallbackFonts().push_back(PPtr<Font>(&embedded));
    const FT_Face embeddedFace = find(user, 0x2654);
    ASSERT_NE(nullptr, embeddedFace);
    EXPECT_EQ(embedded.GetDynamicFontData().GetFaceForFontRef(FontRef("DejaVu Sans", 0), {}), embeddedFace);
    // The fallback font goes, and its faces with it: no search may hand one out afterwards.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), &embedded));
    DestroySingleObject(&embedded);
    EXPECT_EQ(nullptr, find(user, 0x2654));
}
