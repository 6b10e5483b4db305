#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/RenderQueue.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Shaders/ShaderRegistryFixtures.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

typedef FreshShaderRegistriesTest ShaderTagsTest;

TEST_F(ShaderTagsTest, WordsIgnoreCaseAndKeepTheirFirstSpelling)
{
    EXPECT_EQ(0, shadertag::GetShaderTagID("LightMode"));
    EXPECT_EQ("LIGHTMODE", shadertag::GetShaderTagName(0));
    EXPECT_EQ(3, shadertag::GetShaderTagID("vertex"));
    EXPECT_EQ(3, shadertag::GetShaderTagID("VERTEX"));
    EXPECT_EQ(6, shadertag::GetShaderTagID("True"));
    EXPECT_EQ(12, shadertag::GetShaderTagID("DisableBatching"));
    EXPECT_EQ(13, shadertag::GetShaderTagID("LodFading"));
    EXPECT_EQ(12, shadertag::GetShaderTagID("DISABLEBATCHING"));
    EXPECT_EQ("DisableBatching", shadertag::GetShaderTagName(12));
    EXPECT_EQ("<unknown tag>", shadertag::GetShaderTagName(99));
}

TEST_F(ShaderTagsTest, LoadingAndMainThreadRegisterWordsTogether)
{
    const int count = 300;
    std::vector<int> loaded(count), main(count);
    std::thread loader(
        [&]
        {
            for (int i = 0; i < count; ++i)
                loaded[i] = shadertag::GetShaderTagID("word" + std::to_string(i));
        });
    for (int i = count - 1; i >= 0; --i)
        main[i] = shadertag::GetShaderTagID("WORD" + std::to_string(i));
    loader.join();
    EXPECT_EQ(loaded, main);
    EXPECT_EQ(shadertag::kBuiltinTagCount + count, shadertag::GetShaderTagID("one more"));
}

TEST(RenderQueue, NamesWithOffsetsParseAndOtherTextFails)
{
    struct Case
    {
        const char* text;
        bool parsed;
        int queue;
    };
    const Case cases[] = {
        { "Geometry+1", true, 2001 },
        { "transparent-10", true, 2990 },
        { "Overlay", true, 4000 },
        { "Geometry 5", true, 2005 },
        { "ALPHATEST", true, 2450 },
        { "AlphaTest+49", true, 2499 },
        { "background-1000", true, 0 },
        { "Geometry+7junk", true, 2007 },
        { "GeometryX", false, -5 },
        { "Opaque", false, -5 },
        { "", false, -5 },
    };
    for (const Case& c : cases)
    {
        int queue = -5;
        EXPECT_EQ(c.parsed, RavidoDev::ParseQueueAndOffset(c.text, queue)) << c.text;
        EXPECT_EQ(c.queue, queue) << c.text;
    }
}

TEST(RavidoDevModule, InitialisesOnceAndTheParserStackIsLastInFirstOut)
{
    const bool wasInitialized = RavidoDev::IsRavidoDevInitialized();
    RavidoDev::InitRavidoDev();
    EXPECT_TRUE(RavidoDev::IsRavidoDevInitialized());
    EXPECT_EQ(RavidoDev::kNoShaderLODLimit, RavidoDev::g_GlobalMaximumShaderLOD);
    RavidoDev::g_GlobalMaximumShaderLOD = 300;
    RavidoDev::InitRavidoDev();
    EXPECT_EQ(300, RavidoDev::g_GlobalMaximumShaderLOD);
    RavidoDev::g_GlobalMaximumShaderLOD = RavidoDev::kNoShaderLODLimit;

    RavidoDev::ParserShaderState* const first = reinterpret_cast<RavidoDev::ParserShaderState*>(0x10);
    RavidoDev::ParserShaderState* const second = reinterpret_cast<RavidoDev::ParserShaderState*>(0x20);
    RavidoDev::PushParserState(first);
    RavidoDev::PushParserState(second);
    EXPECT_EQ(2, RavidoDev::ParserStateStackSize());
    EXPECT_EQ(second, RavidoDev::TopParserState());
    EXPECT_EQ(second, RavidoDev::PopParserState());
    EXPECT_EQ(first, RavidoDev::TopParserState());
    RavidoDev::ClearParserStateStack();
    EXPECT_EQ(0, RavidoDev::ParserStateStackSize());
    EXPECT_EQ(nullptr, RavidoDev::PopParserState());

    if (!wasInitialized)
        RavidoDev::CleanupRavidoDev();
}
