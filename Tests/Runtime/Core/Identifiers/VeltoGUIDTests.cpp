#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Tests/Helpers/VeltoStrText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(VeltoGUID, TextFormWritesEachWordLowestNibbleFirstAndParsesBack)
{
    const VeltoGUID guid(0x12345678u, 0, 0, 0xFFFFFFFFu);
    const std::string expected = "87654321" + std::string(16, '0') + "ffffffff";
    EXPECT_EQ(expected, Text(GUIDToString(guid)));
    EXPECT_EQ("87654321-0000-0000-0000-0000ffffffff", Text(GUIDToStringWithHyphens(guid)));
    EXPECT_EQ(guid, StringToGUID(VeltoStr(expected.c_str())));
    // Upper-case digits parse too.
    EXPECT_EQ(guid, StringToGUID(("87654321" + std::string(16, '0') + "FFFFFFFF").c_str(), 32));
}

TEST(VeltoGUID, MalformedTextGivesTheEmptyGUID)
{
    const std::string good = "0123456789abcdef0123456789abcdef";
    const std::string cases[] = {
        "",
        good.substr(0, 31),
        good + "0",
        "0123456789abcdeg0123456789abcdef",
        "0123456789abcdef0123456789abcde-",
        "0123456789abcdef 123456789abcdef",
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(StringToGUID(text.c_str(), text.size()).IsValid()) << "'" << text << "'";
    EXPECT_TRUE(StringToGUID(good.c_str(), good.size()).IsValid());
}

TEST(VeltoGUID, StringOrderComparesTheTextNotTheWords)
{
    // As words a < b, but a's text starts "f0000000" and b's "20000000".
    const VeltoGUID a(0x0000000Fu, 0, 0, 0);
    const VeltoGUID b(0x00000002u, 0, 0, 1);
    EXPECT_TRUE(CompareGUIDStringLess(b, a));
    EXPECT_FALSE(CompareGUIDStringLess(a, b));
    EXPECT_FALSE(CompareGUIDStringLess(a, a));
}

TEST(VeltoGUID, InitMakesDistinctVersion4GUIDs)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        VeltoGUID guid;
        guid.Init();
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(guid.data);
        EXPECT_EQ(0x40, bytes[6] & 0xF0);
        EXPECT_EQ(0x80, bytes[8] & 0xC0);
        seen.insert(Text(GUIDToString(guid)));
    }
    EXPECT_EQ(100u, seen.size());
}
