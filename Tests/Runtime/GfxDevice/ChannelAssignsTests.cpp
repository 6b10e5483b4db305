#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <gtest/gtest.h>

TEST(ChannelAssigns, BindWithoutComponentOnlyMarksTheChannel)
{
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelColor, kVertexCompNone);
    EXPECT_EQ(0u, assigns.GetTargetMap());
    EXPECT_EQ(1u << kShaderChannelColor, assigns.GetSourceMap());
}

TEST(ChannelAssigns, LastBindingOfAComponentWinsAndMasksRemember)
{
    ChannelAssigns assigns;
    assigns.Bind(kShaderChannelNormal, kVertexCompTexCoord0);
    assigns.Bind(kShaderChannelTangent, kVertexCompTexCoord0);
    EXPECT_EQ(kShaderChannelTangent, assigns.GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_EQ((1u << kShaderChannelNormal) | (1u << kShaderChannelTangent), assigns.GetSourceMap());
    assigns.Unbind(kVertexCompTexCoord0);
    EXPECT_EQ(0u, assigns.GetTargetMap());
    EXPECT_EQ(kShaderChannelNone, assigns.GetSourceForTarget(kVertexCompTexCoord0));
    EXPECT_NE(0u, assigns.GetSourceMap());
}

TEST(ChannelAssigns, StaleChannelBitMakesAssignmentsDiffer)
{
    ChannelAssigns a;
    ChannelAssigns b;
    a.Bind(kShaderChannelVertex, kVertexCompVertex);
    b.Bind(kShaderChannelVertex, kVertexCompVertex);
    EXPECT_EQ(a, b);
    b.Bind(kShaderChannelColor, kVertexCompColor);
    b.Unbind(kVertexCompColor);
    EXPECT_NE(a, b);
    // Merging carries bindings, not the other's stale channel bits.
    ChannelAssigns merged;
    merged.MergeWith(b);
    EXPECT_EQ(a, merged);
}

TEST(ChannelAssigns, ShaderChannelNamesInAnyCase)
{
    struct Case
    {
        const char* name;
        int channel;
    };
    const Case cases[] = { { "TexCoord2", 5 }, { "texcoord2", 5 }, { "TEXCOORD", 3 }, { "TEXCOORD0", -1 },
        { "vertex", 0 }, { "Tangent", 7 }, { "", -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.channel, GetShaderChannelFromName(c.name)) << c.name;
}

namespace
{
class CountingDeclarationCache : public VertexDeclarationCache
{
public:
    int created = 0;
    int destroyed = 0;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo&) override
    {
        ++created;
        return new VertexDeclaration();
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        delete declaration;
    }
};
} // namespace

TEST(VertexDeclarationCache, EqualLayoutsShareOneDeclarationUntilCleared)
{
    CountingDeclarationCache cache;
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo { 0, 0, kVertexFormatFloat, 3 };
    VertexChannelsInfo other = layout;
    other.channels[kShaderChannelNormal] = ChannelInfo { 0, 12, kVertexFormatFloat, 3 };
    VertexDeclaration* first = cache.GetVertexDecl(layout);
    EXPECT_EQ(first, cache.GetVertexDecl(layout));
    EXPECT_NE(first, cache.GetVertexDecl(other));
    EXPECT_EQ(2, cache.created);
    cache.Clear();
    EXPECT_EQ(2, cache.destroyed);
    cache.GetVertexDecl(layout);
    EXPECT_EQ(3, cache.created);
    cache.Clear();
}
