#include "Runtime/Core/Containers/VeltoStr.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace
{
// A standard string on another allocator than VeltoStr's.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemUtility>> UtilityString;

void TakesStdString(const std::string& text, std::string* out)
{
    *out = text;
}
} // namespace

TEST(VeltoStr, ConstructionAlwaysCopiesTheText)
{
    char buffer[] = "camera";
    VeltoStr fromChars(buffer);
    std::string standard = "light";
    VeltoStr fromStandard(standard);
    UtilityString utility("mesh");
    VeltoStr fromUtility = utility;
    VeltoStr fromVelto(fromChars);

    buffer[0] = 'X';
    standard[0] = 'X';
    utility[0] = 'X';
    fromChars[1] = 'X';
    EXPECT_EQ("cXmera", fromChars);
    EXPECT_EQ("light", fromStandard);
    EXPECT_EQ("mesh", fromUtility);
    EXPECT_EQ("camera", fromVelto);
}

TEST(VeltoStr, EqualityWithOtherAllocatorsComparesLengthAndBytes)
{
    struct Case
    {
        std::string velto;
        std::string other;
        bool equal;
    };
    const Case cases[] = {
        { "abc", "abc", true },
        { "", "", true },
        { "abc", "abd", false },
        { "abc", "ab", false },
        { "ab", "abc", false },
        { std::string("a\0b", 3), std::string("a\0b", 3), true },
        { std::string("a\0b", 3), std::string("a\0c", 3), false },
        { std::string("a\0", 2), "a", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.velto << "\" vs \"" << c.other << '"');
        VeltoStr velto(c.velto);
        UtilityString utility(c.other.data(), c.other.size());
        EXPECT_EQ(c.equal, velto == c.other);
        EXPECT_EQ(c.equal, c.other == velto);
        EXPECT_EQ(!c.equal, velto != c.other);
        EXPECT_EQ(!c.equal, c.other != velto);
        EXPECT_EQ(c.equal, velto == utility);
        EXPECT_EQ(c.equal, velto == VeltoStr(c.other));
    }
}

TEST(VeltoStr, ConvertsToStandardStringsOfOtherAllocatorsByCopying)
{
    VeltoStr velto("shader");
    std::string standard = velto;
    UtilityString utility = velto;
    std::string passed;
    TakesStdString(velto, &passed);
    velto[0] = 'X';
    EXPECT_EQ("shader", standard);
    EXPECT_EQ("shader", std::string(utility.data(), utility.size()));
    EXPECT_EQ("shader", passed);

    std::string assigned;
    assigned = velto;
    EXPECT_EQ("Xhader", assigned);
}

TEST(VeltoStr, BehavesAsAStandardString)
{
    VeltoStr name = "Main";
    name += "Camera";
    VeltoStr joined = name + "/" + VeltoStr("Child");
    EXPECT_EQ("MainCamera/Child", joined);
    EXPECT_TRUE(VeltoStr("a") < VeltoStr("b"));
    VeltoStr sub = joined.substr(4, 6);
    EXPECT_EQ("Camera", sub);

    std::string standard = "std";
    VeltoStr assigned;
    assigned = standard;
    EXPECT_EQ("std", assigned);

    std::unordered_map<VeltoStr, int> lookup;
    lookup[joined] = 3;
    EXPECT_EQ(3, lookup[VeltoStr("MainCamera/Child")]);
}
