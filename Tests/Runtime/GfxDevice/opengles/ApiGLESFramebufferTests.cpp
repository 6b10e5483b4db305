#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <vector>

namespace
{
const AttachmentDescGLES kColorTexture = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 5, 0, 1 };
const AttachmentDescGLES kDepthStencilRenderbuffer = { GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 6, 0, 1 };

TEST_F(FakeGLTest, AFramebufferFromAttachmentsSplitsDepthStencilOnlyOnES2)
{
    struct Case
    {
        GfxDeviceLevelGL level;
        std::vector<int64_t> renderbufferPoints;
        int drawBuffersCalls;
    };
    const Case cases[] = {
        { kGfxLevelES2, { GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT }, 0 },
        { kGfxLevelES3, { GL_DEPTH_STENCIL_ATTACHMENT }, 1 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.level);
        GetGraphicsCaps() = GraphicsCaps();
        InitAt(row.level);
        api.BindFramebuffer(gl::kDrawFramebuffer, 3);
        fake.ClearCalls();
        const AttachmentDescGLES attachments[] = { kColorTexture, kDepthStencilRenderbuffer };
        unsigned framebuffer = api.CreateFramebuffer(2, attachments);
        EXPECT_NE(gl::kDeletedName, framebuffer);
        EXPECT_EQ(3u, api.GetFramebufferBinding(gl::kDrawFramebuffer)) << "the draw binding is restored";

        const std::vector<FakeGL::Call> textures = fake.CallsOf("glFramebufferTexture2D");
        ASSERT_EQ(1u, textures.size());
        EXPECT_EQ(
            (std::vector<int64_t> { GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 5, 0 }), textures[0].args);
        std::vector<int64_t> points;
        for (const FakeGL::Call& call : fake.CallsOf("glFramebufferRenderbuffer"))
        {
            EXPECT_EQ(GL_FRAMEBUFFER, call.args[0]);
            EXPECT_EQ(6, call.args[3]);
            points.push_back(call.args[1]);
        }
        EXPECT_EQ(row.renderbufferPoints, points);
        EXPECT_EQ(row.drawBuffersCalls, fake.Count("glDrawBuffers"));
        EXPECT_EQ(1, fake.Count("glCheckFramebufferStatus"));
        api.DeleteFramebuffer(framebuffer, 0);
    }
}

TEST_F(FakeGLTest, AnIncompleteFramebufferFromAttachmentsIsReportedAndDeleted)
{
    InitAt(kGfxLevelES3);
    api.BindFramebuffer(gl::kDrawFramebuffer, 3);
    fake.ClearCalls();
    fake.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    const unsigned framebuffer = api.CreateFramebuffer(1, &kColorTexture);
    EXPECT_EQ(gl::kDeletedName, framebuffer);
    EXPECT_EQ(1, fake.Count("glDeleteFramebuffers"));
    EXPECT_EQ(0, fake.Count("glDrawBuffers"));
    EXPECT_EQ(3u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    EXPECT_TRUE(console.Contains("OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\nDetailed description:\n"))
        << console.Get();
}

TEST_F(FakeGLTest, AttachmentsPickTheirCallBySamplesAndDepthOnlyFramebuffersDrawNothing)
{
    fake.extensions = "GL_EXT_multisampled_render_to_texture";
    fake.integers[GL_MAX_SAMPLES] = 4;
    InitAt(kGfxLevelES3);
    ASSERT_TRUE(Caps().hasMultiSampleAutoResolve);
    ASSERT_NE(nullptr, api.glFramebufferTexture2DMultisample);
    const AttachmentDescGLES multisampled = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 5, 0, 4 };
    unsigned framebuffer = api.CreateFramebuffer(1, &multisampled);
    const std::vector<FakeGL::Call> calls = fake.CallsOf("glFramebufferTexture2DMultisample");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(4, calls[0].args[5]) << "the sample count reaches GL";
    EXPECT_EQ(0, fake.Count("glFramebufferTexture2D"));
    api.DeleteFramebuffer(framebuffer, 0);

    // A framebuffer without colour selects no draw buffer where the driver asks for it.
    GetGraphicsCaps().gles.requireDrawBufferNone = true;
    fake.ClearCalls();
    const AttachmentDescGLES depth = { GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 6, 0, 1 };
    framebuffer = api.CreateFramebuffer(1, &depth);
    EXPECT_EQ(1, fake.Count("glDrawBuffers"));
    api.DeleteFramebuffer(framebuffer, 0);
}

TEST_F(FakeGLTest, BlitsPickTheirFilterAndPassesFromScalingAndSamples)
{
    struct Case
    {
        const char* name;
        int dstWidth;
        int samples;
        bool scaledResolve;
        std::vector<int64_t> filters;
    };
    const Case cases[] = {
        { "same size", 8, 0, false, { GL_NEAREST } },
        { "scaled", 16, 0, false, { GL_LINEAR } },
        { "multisampled, same size", 8, 4, false, { GL_NEAREST } },
        { "multisampled, scaled in one pass", 16, 4, true, { GL_SCALED_RESOLVE_NICEST_EXT } },
        { "multisampled, resolved then scaled", 16, 4, false, { GL_NEAREST, GL_LINEAR } },
    };
    InitAt(kGfxLevelES3);
    fake.integers[GL_READ_BUFFER] = GL_COLOR_ATTACHMENT0 + 1;
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        GetGraphicsCaps().gles.hasFramebufferMultisampleBlitScaled = row.scaledResolve;
        fake.integers[GL_SAMPLES] = row.samples;
        api.BindFramebuffer(gl::kDrawFramebuffer, 7);
        api.BindFramebuffer(gl::kReadFramebuffer, 8);
        fake.ClearCalls();
        api.BlitFramebuffer(
            20, gl::kFramebufferReadColor0, 21, 22, 1, 2, 8, 4, 10, 20, row.dstWidth, 4, gl::kFramebufferMaskColor);
        const std::vector<FakeGL::Call> blits = fake.CallsOf("glBlitFramebuffer");
        ASSERT_EQ(row.filters.size(), blits.size());
        for (size_t i = 0; i < blits.size(); ++i)
        {
            EXPECT_EQ(row.filters[i], blits[i].args[9]);
            EXPECT_EQ(GL_COLOR_BUFFER_BIT, blits[i].args[8]);
            EXPECT_EQ((std::vector<int64_t> { 1, 2, 9, 6 }),
                std::vector<int64_t>(blits[i].args.begin(), blits[i].args.begin() + 4));
        }
        const std::vector<int64_t> lastDestination(blits.back().args.begin() + 4, blits.back().args.begin() + 8);
        EXPECT_EQ((std::vector<int64_t> { 10, 20, 10 + row.dstWidth, 24 }), lastDestination);
        if (blits.size() == 2)
        {
            const std::vector<int64_t> resolved(blits[0].args.begin() + 4, blits[0].args.begin() + 8);
            EXPECT_EQ((std::vector<int64_t> { 1, 2, 9, 6 }), resolved) << "the resolve keeps the rectangle";
        }
        const std::vector<FakeGL::Call> readBuffers = fake.CallsOf("glReadBuffer");
        ASSERT_EQ(2u, readBuffers.size());
        EXPECT_EQ(GL_COLOR_ATTACHMENT0, readBuffers[0].args[0]);
        EXPECT_EQ(GL_COLOR_ATTACHMENT0 + 1, readBuffers[1].args[0]) << "the read buffer is restored";
        EXPECT_EQ(7u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
        EXPECT_EQ(8u, api.GetFramebufferBinding(gl::kReadFramebuffer));
    }
}

TEST_F(FakeGLTest, TheShortBlitCopiesTheRectangleOntoItselfOnlyWhereBlitsExist)
{
    InitAt(kGfxLevelES3);
    api.BlitFramebuffer(0, gl::kFramebufferReadDefault, 21, 64, 32, gl::kFramebufferMaskColorDepth);
    const std::vector<FakeGL::Call> blits = fake.CallsOf("glBlitFramebuffer");
    ASSERT_EQ(1u, blits.size());
    EXPECT_EQ(
        (std::vector<int64_t> { 0, 0, 64, 32, 0, 0, 64, 32, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST }),
        blits[0].args);
    EXPECT_EQ(0, fake.Count("glReadBuffer")) << "the default selector leaves the read buffer";

    GetGraphicsCaps() = GraphicsCaps();
    InitAt(kGfxLevelES2);
    ASSERT_FALSE(Caps().gles.hasBlitFramebuffer);
    api.BlitFramebuffer(0, gl::kFramebufferReadBack, 21, 64, 32, gl::kFramebufferMaskColor);
    EXPECT_EQ(0, fake.TotalCalls());
}

TEST_F(DriverGLTest, ABlitScalesOneFramebufferIntoAnother)
{
    InitAt(kGfxLevelES3);
    ASSERT_TRUE(Caps().gles.hasBlitFramebuffer);
    const gl::TexFormat format = api.translate->GetFormatForRenderTexture(kRTFormatARGB32, kTexColorSpaceLinear);
    unsigned source = api.CreateTexture(kTexDim2D, format, 1, 1, 8, 8, 1);
    unsigned destination = api.CreateTexture(kTexDim2D, format, 1, 1, 8, 8, 1);
    AttachmentDescGLES attachment = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source, 0, 1 };
    unsigned sourceFramebuffer = api.CreateFramebuffer(1, &attachment);
    attachment.object = destination;
    unsigned destinationFramebuffer = api.CreateFramebuffer(1, &attachment);
    ASSERT_NE(gl::kDeletedName, sourceFramebuffer);
    ASSERT_NE(gl::kDeletedName, destinationFramebuffer);

    api.BindFramebuffer(gl::kDrawFramebuffer, destinationFramebuffer);
    api.Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    api.BindFramebuffer(gl::kDrawFramebuffer, sourceFramebuffer);
    api.Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    api.BindFramebuffer(gl::kDrawFramebuffer, 0);
    // The lower-left quarter of the source fills the destination's lower half.
    api.BlitFramebuffer(sourceFramebuffer, gl::kFramebufferReadColor0, destinationFramebuffer, 0, 0, 0, 4, 4, 0, 0, 8,
        4, gl::kFramebufferMaskColor);
    EXPECT_EQ(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));

    api.BindFramebuffer(gl::kReadFramebuffer, destinationFramebuffer);
    uint8_t pixels[8 * 8 * 4] = {};
    api.glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    api.BindFramebuffer(gl::kReadFramebuffer, 0);
    EXPECT_EQ(255, pixels[(1 * 8 + 6) * 4 + 1]) << "row 1 was blitted";
    EXPECT_EQ(0, pixels[(1 * 8 + 6) * 4 + 2]);
    EXPECT_EQ(255, pixels[(6 * 8 + 6) * 4 + 2]) << "row 6 keeps its clear";
    EXPECT_EQ(0, pixels[(6 * 8 + 6) * 4 + 1]);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), api.glGetError());

    api.DeleteFramebuffer(sourceFramebuffer, 0);
    api.DeleteFramebuffer(destinationFramebuffer, 0);
    api.DeleteTexture(source);
    api.DeleteTexture(destination);
}
} // namespace
