#include "Runtime/Objects/ObjectModel/ICallString.h"
#include "Runtime/Objects/ObjectModel/PropertyNameConversion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A property table that hands out ids in order of first use, as the shader system does.
std::map<std::string, int> s_Table;
std::vector<std::string> s_Lookups;

int ResolveForTests(const char* name)
{
    s_Lookups.push_back(name);
    auto inserted = s_Table.insert(std::make_pair(std::string(name), static_cast<int>(s_Table.size())));
    return inserted.first->second;
}

std::u16string Utf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

int Convert(const std::u16string& text)
{
    return ScriptingStringToProperty(
        ICallString(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size())));
}

class ScriptingStringToPropertyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Table.clear();
        s_Lookups.clear();
        m_Previous = SetPropertyNameResolver(&ResolveForTests);
    }
    void TearDown() override { SetPropertyNameResolver(m_Previous); }

    PropertyNameResolver m_Previous = nullptr;
};

TEST_F(ScriptingStringToPropertyTest, ANullStringIsInvalidAndLooksNothingUp)
{
    EXPECT_EQ(-1, ScriptingStringToProperty(ICallString()));
    EXPECT_TRUE(s_Lookups.empty());
}

TEST_F(ScriptingStringToPropertyTest, TheSameTextGivesTheSameIdOnEitherPath)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        std::string expectedUtf8;
    };
    const std::string longName(256, 'p');
    const std::string longest(255, 'q');
    const Case cases[] = {
        { "short ascii", Utf16("_MainTex"), "_MainTex" },
        { "255 units stay short", Utf16(longest), longest },
        { "256 units", Utf16(longName), longName },
        { "non-ascii", u"_Farbe\u00e4", "_Farbe\xc3\xa4" },
        { "empty", u"", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Lookups.clear();
        const int first = Convert(c.text);
        ASSERT_EQ(1u, s_Lookups.size());
        EXPECT_EQ(c.expectedUtf8, s_Lookups[0]);
        EXPECT_EQ(first, Convert(c.text));
        EXPECT_EQ(s_Table.at(c.expectedUtf8), first);
    }
}

TEST(ScriptingStringToProperty, WithoutAShaderSystemEveryNameIsInvalid)
{
    const PropertyNameResolver previous = SetPropertyNameResolver(nullptr);
    const std::u16string text = u"_Color";
    EXPECT_EQ(-1, Convert(text));
    SetPropertyNameResolver(previous);
}
} // namespace
