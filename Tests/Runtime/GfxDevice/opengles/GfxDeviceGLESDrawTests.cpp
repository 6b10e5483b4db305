#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
// Draws, matrices and render targets of the device, counted on the recording GL.
class GfxDeviceGLESDrawTest : public FakeGLESDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLESDeviceTest::SetUp();
        StartDevice();
        buffer = device->CreateVertexBuffer();
        const std::vector<uint8_t> bytes(12 * 64, 0);
        device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 12 * 64, bytes.data(), 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
        declaration = device->GetVertexDeclaration(layout);
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        fake.ClearCalls();
    }
    void TearDown() override
    {
        if (device != nullptr && buffer != nullptr)
            device->DeleteBuffer(buffer);
        if (program != nullptr && device != nullptr)
            device->DestroyGpuProgram(program);
        FakeGLESDeviceTest::TearDown();
    }

    DrawBuffersRange Range(GfxPrimitiveType topology, unsigned vertexCount, unsigned baseVertex = 0)
    {
        DrawBuffersRange range = {};
        range.topology = topology;
        range.vertexCount = vertexCount;
        range.baseVertex = baseVertex;
        range.instanceCount = 1;
        return range;
    }
    void Draw(const std::vector<DrawBuffersRange>& ranges)
    {
        const VertexStreamSource stream = { buffer, 12 };
        device->DrawBuffers(nullptr, &stream, 1, ranges.data(), static_cast<int>(ranges.size()), declaration, channels);
    }
    // A program whose parameters name the model-view-projection at location 3 and the model-view
    // at location 4.
    void UseMatrixProgram()
    {
        CreateGpuProgramOutput output;
        program = new GlslGpuProgramGLES(kShaderGpuProgramGLES,
            "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() "
            "{}\n#endif\n",
            output);
        params.AddMatrixParam(3, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
        params.AddMatrixParam(4, kShaderParamFloat, "glstate_matrix_modelview0", 4, 4, -1, nullptr);
        GpuProgram* programs[kShaderTypeCount] = { nullptr, program };
        const GpuProgramParameters* layouts[kShaderTypeCount] = { nullptr, &params };
        const uint8_t* buffers[kShaderTypeCount] = {};
        device->SetShadersThreadable(programs, layouts, buffers);
    }
    std::vector<int64_t> MatrixUploadLocations() const
    {
        std::vector<int64_t> locations;
        for (const FakeGL::Call& call : fake.CallsOf("glUniformMatrix4fv"))
            locations.push_back(call.args[0]);
        return locations;
    }

    GfxBuffer* buffer = nullptr;
    VertexDeclaration* declaration = nullptr;
    ChannelAssigns channels;
    GpuProgramParameters params;
    GlslGpuProgramGLES* program = nullptr;
};

TEST_F(GfxDeviceGLESDrawTest, CountsPrimitivesByTopology)
{
    struct Case
    {
        GfxPrimitiveType topology;
        unsigned count;
        int primitives;
    };
    const Case cases[] = { { kPrimitiveTriangleStrip, 7, 5 }, { kPrimitiveQuads, 10, 4 }, { kPrimitiveTriangles, 9, 3 },
        { kPrimitiveLines, 7, 3 }, { kPrimitiveLineStrip, 7, 6 }, { kPrimitivePoints, 7, 7 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.topology);
        device->GetFrameStats().ResetFrame();
        device->GetFrameStats().BeginFrameStats();
        Draw({ Range(row.topology, row.count) });
        const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
        EXPECT_EQ(row.primitives, stats.triangles);
        EXPECT_EQ(1, stats.calls);
        EXPECT_EQ(1, stats.batches);
        EXPECT_EQ(static_cast<int>(row.count), stats.vertices);
        device->GetFrameStats().EndClientFrameStats();
    }
}

TEST_F(GfxDeviceGLESDrawTest, WithoutBaseVertexDrawsSetAttributesWhenTheBaseVertexChanges)
{
    ASSERT_FALSE(GetGraphicsCaps().gles.hasDrawBaseVertex);
    Draw({ Range(kPrimitiveTriangles, 3, 0), Range(kPrimitiveTriangles, 3, 0), Range(kPrimitiveTriangles, 3, 5) });
    const std::vector<FakeGL::Call> pointers = fake.CallsOf("glVertexAttribPointer");
    ASSERT_EQ(2u, pointers.size());
    EXPECT_EQ(0, pointers[0].args[5]);
    EXPECT_EQ(5 * 12, pointers[1].args[5]);
    EXPECT_EQ(3, fake.Count("glDrawArrays"));
}

TEST_F(GfxDeviceGLESDrawTest, ANullDeclarationDrawsNothing)
{
    const VertexStreamSource stream = { buffer, 12 };
    const DrawBuffersRange range = Range(kPrimitiveTriangles, 3);
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, channels);
    EXPECT_EQ(0, fake.Count("glDrawArrays"));
}

TEST_F(GfxDeviceGLESDrawTest, AProjectionChangeUploadsOnlyTheModelViewProjection)
{
    UseMatrixProgram();
    Draw({ Range(kPrimitiveTriangles, 3) });
    EXPECT_EQ((std::vector<int64_t> { 3, 4 }), MatrixUploadLocations());
    fake.ClearCalls();
    Draw({ Range(kPrimitiveTriangles, 3) });
    EXPECT_EQ((std::vector<int64_t> { 3 }), MatrixUploadLocations()) << "the projection bit stays until changed";
    fake.ClearCalls();
    device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    Draw({ Range(kPrimitiveTriangles, 3) });
    EXPECT_EQ((std::vector<int64_t> { 3, 4 }), MatrixUploadLocations());
}

TEST_F(GfxDeviceGLESDrawTest, ViewMatrixResetsTheWorldMatrix)
{
    Matrix4x4f moved(Matrix4x4f::kIdentity);
    moved[12] = 5;
    device->SetWorldMatrix(moved);
    device->SetViewMatrix(moved);
    EXPECT_TRUE(device->GetWorldMatrix().IsIdentity());
    EXPECT_EQ(5, device->GetWorldViewMatrix()[12]);
}

TEST_F(GfxDeviceGLESDrawTest, EqualRenderTargetsActivateOnce)
{
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 32, 32, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    device->GetFrameStats().BeginFrameStats();
    device->SetRenderTargets(setup);
    device->SetRenderTargets(setup);
    EXPECT_EQ(1, device->GetFrameStats().GetStateStats().renderTexture);
    setup.flags = 16;
    device->SetRenderTargets(setup);
    EXPECT_EQ(2, device->GetFrameStats().GetStateStats().renderTexture);
    device->GetFrameStats().EndClientFrameStats();
    device->DestroyRenderSurface(color);
}

TEST_F(GfxDeviceGLESDrawTest, CubeFacesAreFramebuffersOfTheirOwn)
{
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color
        = device->CreateRenderColorSurface(texture, 32, 32, 1, 1, kTexDimCUBE, kRTFormatARGB32, 0);
    GfxFramebufferGLES& framebuffers = device->GetFramebuffer();
    const size_t before = framebuffers.GetCachedFramebufferCount();
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.cubemapFace = 0;
    const unsigned first = framebuffers.GetFramebufferName(setup);
    EXPECT_EQ(first, framebuffers.GetFramebufferName(setup));
    setup.cubemapFace = 3;
    const unsigned second = framebuffers.GetFramebufferName(setup);
    EXPECT_NE(first, second);
    EXPECT_EQ(before + 2, framebuffers.GetCachedFramebufferCount());
    std::vector<int64_t> faces;
    for (const FakeGL::Call& call : fake.CallsOf("glFramebufferTexture2D"))
        faces.push_back(call.args[2]);
    EXPECT_EQ((std::vector<int64_t> { GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3 }), faces);
    device->DestroyRenderSurface(color);
    EXPECT_EQ(before, framebuffers.GetCachedFramebufferCount());
}

// A driver that renders multisampled into single-sampled textures: the samples are asked for
// when the texture is attached, and the texture itself is an ordinary 2D one.
class MultisampledRenderToTextureTest : public FakeGLESDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLESDeviceTest::SetUp();
        fake.extensions = "GL_EXT_multisampled_render_to_texture";
        fake.integers[GL_MAX_SAMPLES] = 4;
        StartDevice();
    }
};

TEST_F(MultisampledRenderToTextureTest, TextureSurfacesAttachWithTheirSampleCount)
{
    ASSERT_TRUE(GetGraphicsCaps().hasMultiSampleAutoResolve);
    struct Case
    {
        int samples;
        int multisampledAttachments;
        int plainAttachments;
    };
    const Case cases[] = { { 4, 1, 0 }, { 1, 0, 1 } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.samples);
        const TextureID texture = device->CreateTextureID();
        RenderSurfaceHandle color
            = device->CreateRenderColorSurface(texture, 32, 32, row.samples, 1, kTexDim2D, kRTFormatARGB32, 0);
        EXPECT_EQ(0, fake.Count("glTexStorage2DMultisample"));
        fake.ClearCalls();
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        device->GetFramebuffer().GetFramebufferName(setup);
        const std::vector<FakeGL::Call> multisampled = fake.CallsOf("glFramebufferTexture2DMultisample");
        ASSERT_EQ(static_cast<size_t>(row.multisampledAttachments), multisampled.size());
        if (!multisampled.empty())
        {
            EXPECT_EQ(GL_COLOR_ATTACHMENT0, multisampled[0].args[1]);
            EXPECT_EQ(GL_TEXTURE_2D, multisampled[0].args[2]);
            EXPECT_EQ(4, multisampled[0].args[5]) << "the sample count reaches GL";
        }
        EXPECT_EQ(row.plainAttachments, fake.Count("glFramebufferTexture2D"));
        device->DestroyRenderSurface(color);
    }
}

TEST_F(GfxDeviceGLESDrawTest, AnIncompleteFramebufferIsReportedOnceAndStillUsed)
{
    fake.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 32, 32, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    console.Clear();
    const unsigned name = device->GetFramebuffer().Activate(setup);
    device->GetFramebuffer().Activate(setup);
    EXPECT_EQ(1, console.Count("OPENGL ERROR, framebuffer fail"));
    device->GetFramebuffer().Prepare();
    EXPECT_EQ(name, device->GetFramebuffer().GetCurrentFramebufferName());
    device->DestroyRenderSurface(color);
}

TEST_F(GfxDeviceGLESDrawTest, TexturesNeverUploadedUnbindTheirUnit)
{
    device->RegisterNativeTexture(5, 77, kTexDim2D);
    const GfxTextureParam uploaded = { 2, -1, 5 };
    device->SetTextures(kShaderFragment, 1, &uploaded);
    EXPECT_EQ(77u, device->GetApi().GetTextureBinding(2));
    const GfxTextureParam never = { 2, -1, 999 };
    device->SetTextures(kShaderFragment, 1, &never);
    EXPECT_EQ(0u, device->GetApi().GetTextureBinding(2));
    EXPECT_EQ(0, fake.CallsOf("glBindTexture").back().args[1]);
    EXPECT_EQ(0, device->GetNativeTexturePointer(999));
    EXPECT_EQ(77, device->GetNativeTexturePointer(5));
    device->UnregisterNativeTexture(5);
    EXPECT_EQ(0, fake.Count("glDeleteTextures"));
}

TEST_F(GfxDeviceGLESDrawTest, DeletingABoundTextureForgetsItsUnit)
{
    device->RegisterNativeTexture(6, 80, kTexDim2D);
    const GfxTextureParam bound = { 3, -1, 6 };
    device->SetTextures(kShaderFragment, 1, &bound);
    device->DeleteTexture(6);
    EXPECT_EQ(1, fake.Count("glDeleteTextures"));
    EXPECT_EQ(-1, device->GetState().textureUnits[3].texture);
    EXPECT_EQ(0, device->GetNativeTexturePointer(6));
}
} // namespace

namespace
{
TEST_F(GfxDeviceGLESDrawTest, NullGeometryDrawsFromVertexZeroWithNoBuffers)
{
    device->DrawNullGeometry(kPrimitiveTriangles, 6, 1);
    const std::vector<FakeGL::Call> draws = fake.CallsOf("glDrawArrays");
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ((std::vector<int64_t> { GL_TRIANGLES, 0, 6 }), draws[0].args);
}

TEST_F(GfxDeviceGLESDrawTest, StereoTargetsNeedDrawBufferSelection)
{
    // OpenGL ES 2.0 without the draw-buffers extension has no entry point to call.
    ASSERT_FALSE(GetGraphicsCaps().gles.hasDrawBuffers);
    device->SetStereoTarget(kStereoscopicEyeLeft);
    device->SetStereoTarget(kStereoscopicEyeRight);
    EXPECT_EQ(0, fake.Count("glDrawBuffers"));
    EXPECT_EQ(0u, device->GetCurrentTargetAA());
    EXPECT_EQ(0, device->ActivateDisplay(1));
    EXPECT_EQ(0, device->SetDisplayTarget(1));
    // Line smoothing exists on desktop levels only.
    device->SetAntiAliasFlag(true);
    EXPECT_EQ(0, fake.Count("glEnable"));
}
} // namespace
