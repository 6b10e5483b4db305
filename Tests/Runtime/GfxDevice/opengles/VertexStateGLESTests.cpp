#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <memory>

namespace
{
DrawBufferGLES* s_DefaultBuffer = nullptr;
int s_DefaultRequests = 0;
VertexStreamSource DefaultStream(GfxDefaultVertexBufferType, unsigned)
{
    ++s_DefaultRequests;
    return { s_DefaultBuffer, 16 };
}

class VertexStateFakeTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        InitAt(kGfxLevelES3);
        const uint8_t bytes[64] = {};
        vertices.Update(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, bytes);
        defaults.Update(kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, bytes);
        s_DefaultBuffer = &defaults;
        s_DefaultRequests = 0;
        fake.ClearCalls();
    }
    void TearDown() override
    {
        // The buffers hand their storage back before the manager goes.
        verticesOwner.reset();
        defaultsOwner.reset();
        ReleaseBufferManagerGLES();
        FakeGLTest::TearDown();
    }
    void Set(const ChannelAssigns& channels, int streamCount, unsigned vertexCount)
    {
        const VertexDeclarationGLES declaration(layout);
        const VertexStreamSource streams[2] = { { &vertices, 32 }, { &vertices, 16 } };
        SetVertexStateGLES(channels, declaration, streams, 0, streamCount, vertexCount, DefaultStream);
    }
    std::vector<int64_t> EnabledLocations() const
    {
        std::vector<int64_t> locations;
        for (const FakeGL::Call& call : fake.CallsOf("glEnableVertexAttribArray"))
            locations.push_back(call.args[0]);
        return locations;
    }

    VertexChannelsInfo layout;
    std::unique_ptr<DrawBufferGLES> verticesOwner { new DrawBufferGLES(kGfxBufferTargetVertex) };
    std::unique_ptr<DrawBufferGLES> defaultsOwner { new DrawBufferGLES(kGfxBufferTargetVertex) };
    DrawBufferGLES& vertices = *verticesOwner;
    DrawBufferGLES& defaults = *defaultsOwner;
};

TEST_F(VertexStateFakeTest, ComponentsMapToTheirLocationsAndTheRestIsDisabled)
{
    layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
    layout.channels[kShaderChannelTexCoord0] = { 0, 12, 0, 2 };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    Set(channels, 1, 4);
    EXPECT_EQ((std::vector<int64_t> { 0, 3 }), EnabledLocations());
    std::vector<int64_t> disabled;
    for (const FakeGL::Call& call : fake.CallsOf("glDisableVertexAttribArray"))
        disabled.push_back(call.args[0]);
    EXPECT_EQ((std::vector<int64_t> {}), disabled) << "after Invalidate nothing else was enabled";
    // Location 5 was enabled by an earlier draw: the next one that does not feed it turns it off.
    api.EnableVertexArrayAttrib(5, 1, gl::kVertexArrayAttribSNorm, 4, 0, 16, nullptr);
    fake.ClearCalls();
    Set(channels, 1, 4);
    ASSERT_EQ(1, fake.Count("glDisableVertexAttribArray"));
    EXPECT_EQ(5, fake.CallsOf("glDisableVertexAttribArray")[0].args[0]);
    EXPECT_EQ(0, fake.Count("glVertexAttribPointer")) << "unchanged pointers are filtered";
}

TEST_F(VertexStateFakeTest, TheTangentOnTextureCoordinateTwoFeedsLocationFive)
{
    layout.channels[kShaderChannelTangent] = { 0, 16, 0, 4 };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelTangent, kVertexCompTexCoord2);
    Set(channels, 1, 4);
    EXPECT_EQ((std::vector<int64_t> { 5 }), EnabledLocations());
}

TEST_F(VertexStateFakeTest, ColourBytesAlwaysCarryFourNormalizedComponents)
{
    layout.channels[kShaderChannelColor] = { 0, 8, kVertexFormatColor, 1 };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    Set(channels, 1, 4);
    const std::vector<FakeGL::Call> pointers = fake.CallsOf("glVertexAttribPointer");
    ASSERT_EQ(1u, pointers.size());
    EXPECT_EQ(1, pointers[0].args[0]);
    EXPECT_EQ(4, pointers[0].args[1]) << "components";
    EXPECT_EQ(GL_UNSIGNED_BYTE, pointers[0].args[2]);
    EXPECT_EQ(GL_TRUE, pointers[0].args[3]) << "normalized";
    EXPECT_EQ(32, pointers[0].args[4]) << "stride of stream 0";
    EXPECT_EQ(8, pointers[0].args[5]) << "offset";
}

TEST_F(VertexStateFakeTest, AChannelOnTheStreamPastTheLastUsesTheDefaultBuffer)
{
    layout.channels[kShaderChannelNormal] = { 2, 0, 0, 3 };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    Set(channels, 2, 0);
    EXPECT_EQ(0, s_DefaultRequests) << "no vertices: the channel is skipped";
    EXPECT_TRUE(EnabledLocations().empty());
    Set(channels, 2, 6);
    EXPECT_EQ(1, s_DefaultRequests);
    EXPECT_EQ((std::vector<int64_t> { 2 }), EnabledLocations());
    const std::vector<FakeGL::Call> binds = fake.CallsOf("glBindBuffer");
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(static_cast<int64_t>(defaults.GetStorage()->GetBuffer()), binds.back().args[1]);
}

TEST_F(VertexStateFakeTest, ALocationBeyondTheLimitWarnsEveryTime)
{
    fake.integers[GL_MAX_VERTEX_ATTRIBS] = 4;
    InitAt(kGfxLevelES3);
    layout.channels[kShaderChannelTexCoord3] = { 0, 0, 0, 2 };
    ChannelAssigns channels;
    channels.Bind(kShaderChannelTexCoord3, kVertexCompTexCoord3);
    console.Clear();
    Set(channels, 1, 4);
    Set(channels, 1, 4);
    EXPECT_EQ(2, console.Count("Warning: Exceeds maximum vertex attributes.\n"));
    EXPECT_TRUE(EnabledLocations().empty());
}

TEST_F(VertexStateFakeTest, TheCacheKeepsOneDeclarationPerLayout)
{
    VertexDeclarationCacheGLES cache;
    layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
    VertexDeclaration* first = cache.GetVertexDecl(layout);
    EXPECT_EQ(first, cache.GetVertexDecl(layout));
    EXPECT_EQ(3, static_cast<VertexDeclarationGLES*>(first)->channels.channels[0].dimension);
}
} // namespace
