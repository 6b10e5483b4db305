#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/Keywords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

using namespace kelvora;

TEST(KeywordTableTest, KeysAreTheStandardChecksumsOfTheirTexts)
{
    EXPECT_EQ(0x7D7FBE84u, CRCKey(eGravityWeight));
    EXPECT_EQ(0xBE047A60u, CRCKey(eT));
    EXPECT_EQ(0xC233C3B4u, CRCKey(eDynamicCurve));
    EXPECT_EQ(0u, ProcessString(""));
    const ReserveKeyword* table = ReserveKeywordTable();
    for (int i = 0; i < eLastString; ++i)
    {
        const char* text = table[i].m_Keyword;
        EXPECT_EQ(uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text)))), table[i].m_ID)
            << text;
    }
    EXPECT_STREQ("GravityWeight", table[eGravityWeight].m_Keyword);
    EXPECT_STREQ("DynamicCurve", table[eDynamicCurve].m_Keyword);
}

TEST(KeywordTableTest, AJoinedNameFedInPartsEqualsTheWholeText)
{
    kelvora::crc32 joined;
    EXPECT_TRUE(joined.IsFresh());
    const char* parts[] = { "Hips", "Spine" };
    for (const char* part : parts)
    {
        if (!joined.IsFresh())
            joined.process_block("/", "/" + 1);
        joined.process_block(part, part + std::strlen(part));
    }
    EXPECT_EQ(ProcessString("Hips/Spine"), joined.checksum());
}
