#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <string>
#include <vector>

// Debug groups and labels reach GL only with the capabilities that name their calls.
namespace
{
TEST_F(FakeGLTest, DebugGroupsUseKHRWhereItExistsElseTheEXTMarkers)
{
    fake.extensions = "GL_KHR_debug GL_EXT_debug_marker";
    InitAt(kGfxLevelES3);
    ASSERT_FALSE(Caps().gles.hasDebugMarker) << "the player starts with markers off";
    api.DebugPushMarker("off");
    api.DebugPopMarker();
    EXPECT_EQ(0, fake.TotalCalls());

    GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    g.hasDebugMarker = true;
    g.hasDebugKHR = true;
    const char* message = "Shadows";
    api.DebugPushMarker(message);
    api.DebugPopMarker();
    const std::vector<FakeGL::Call> groups = fake.CallsOf("glPushDebugGroup");
    ASSERT_EQ(1u, groups.size());
    EXPECT_EQ((std::vector<int64_t> { GL_DEBUG_SOURCE_APPLICATION, 0, -1, reinterpret_cast<intptr_t>(message) }),
        groups[0].args);
    EXPECT_EQ(1, fake.Count("glPopDebugGroup"));

    g.hasDebugKHR = false;
    fake.ClearCalls();
    api.DebugPushMarker(message);
    api.DebugPopMarker();
    const std::vector<FakeGL::Call> markers = fake.CallsOf("glPushGroupMarkerEXT");
    ASSERT_EQ(1u, markers.size());
    EXPECT_EQ((std::vector<int64_t> { 0, reinterpret_cast<intptr_t>(message) }), markers[0].args);
    EXPECT_EQ(1, fake.Count("glPopGroupMarkerEXT"));
    EXPECT_EQ(0, fake.Count("glPushDebugGroup"));
}

TEST_F(FakeGLTest, ALabelExtensionWithoutItsEntryPointLabelsNothing)
{
    fake.extensions = "GL_EXT_debug_label";
    fake.missing = { "glLabelObjectEXT" };
    InitAt(kGfxLevelES2);
    EXPECT_FALSE(Caps().gles.hasDebugLabel);
    api.DebugLabel(gl::kObjectTypeTexture, 3, 4, "name");
    EXPECT_EQ(0, fake.TotalCalls());
}

// The device's objects labelled through the EXT label extension on OpenGL ES 2.0.
class DeviceDebugNamesTest : public FakeGLESDeviceTest
{
protected:
    void SetUp() override
    {
        FakeGLESDeviceTest::SetUp();
        fake.extensions = "GL_EXT_debug_label";
        StartDevice();
        ASSERT_TRUE(GetGraphicsCaps().gles.hasDebugLabel);
    }
    // The (type, name, length) of each label call since the last clear.
    std::vector<std::vector<int64_t>> Labels() const
    {
        std::vector<std::vector<int64_t>> labels;
        for (const FakeGL::Call& call : fake.CallsOf("glLabelObjectEXT"))
            labels.push_back({ call.args[0], call.args[1], call.args[2] });
        return labels;
    }
};

TEST_F(DeviceDebugNamesTest, EachObjectIsLabelledAsItsKind)
{
    const TextureID texture = device->CreateTextureID();
    const uint8_t pixels[4 * 4 * 4] = {};
    device->UploadTexture2D(
        texture, kTexDim2D, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
    const unsigned textureName = static_cast<unsigned>(device->GetNativeTexturePointer(texture));
    fake.ClearCalls();
    device->SetTextureName(texture, "Albedo");
    EXPECT_EQ((std::vector<std::vector<int64_t>> { { GL_TEXTURE, textureName, 6 } }), Labels());

    GfxBuffer* buffer = device->CreateVertexBuffer();
    const uint8_t bytes[64] = {};
    device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(bytes), bytes, 0);
    fake.ClearCalls();
    device->SetBufferName(buffer, "Mesh");
    ASSERT_EQ(1u, Labels().size());
    EXPECT_EQ(GL_BUFFER_OBJECT_EXT, Labels()[0][0]);
    device->DeleteBuffer(buffer);

    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(kShaderGpuProgramGLES,
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
        output);
    ASSERT_TRUE(program->IsSupported());
    fake.ClearCalls();
    device->SetGpuProgramName(program, "Lit");
    EXPECT_EQ((std::vector<std::vector<int64_t>> { { GL_PROGRAM_OBJECT_EXT, program->GetGLProgram(), 3 } }), Labels());
    device->DestroyGpuProgram(program);

    // A surface without a texture is named by its renderbuffer; a dummy surface has nothing to name.
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_TRUE(depth.IsValid());
    fake.ClearCalls();
    device->SetRenderSurfaceName(depth.object, "Depth");
    ASSERT_EQ(1u, Labels().size());
    EXPECT_EQ(GL_RENDERBUFFER, Labels()[0][0]);
    depth.object->flags |= RenderSurfaceGLES::kFlagDummy;
    fake.ClearCalls();
    device->SetRenderSurfaceName(depth.object, "Depth");
    EXPECT_TRUE(Labels().empty());
    depth.object->flags &= ~RenderSurfaceGLES::kFlagDummy;
    device->DestroyRenderSurface(depth);
    device->DeleteTexture(texture);
}
TEST_F(DeviceDebugNamesTest, AFramebufferTakesTheLabelItsAttachmentsShare)
{
    struct Case
    {
        const char* colorLabel;
        const char* depthLabel;
        const char* framebufferLabel;
    };
    const Case cases[] = { { "Shadow", "Shadow", "Shadow" }, { "Shadow", "Depth", nullptr }, { "", "", nullptr } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.colorLabel);
        const TextureID texture = device->CreateTextureID();
        RenderSurfaceHandle color
            = device->CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
        if (row.colorLabel[0] != '\0')
            device->SetRenderSurfaceName(color.object, row.colorLabel);
        if (row.depthLabel[0] != '\0')
            device->SetRenderSurfaceName(depth.object, row.depthLabel);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        device->SetRenderTargets(setup);
        device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        const unsigned framebuffer = device->GetFramebuffer().GetCurrentFramebufferName();
        ASSERT_NE(0u, framebuffer);
        const auto label = fake.labels.find({ GL_FRAMEBUFFER, framebuffer });
        if (row.framebufferLabel == nullptr)
            EXPECT_TRUE(label == fake.labels.end());
        else
        {
            ASSERT_TRUE(label != fake.labels.end());
            EXPECT_EQ(row.framebufferLabel, label->second);
        }
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
    }
}
} // namespace
