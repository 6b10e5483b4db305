#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <vector>

// The builder's error shader loaded on the OpenGL ES 2.0 device and its pass drawn over the
// whole back buffer through ApplyPass.
typedef ShaderGLESTest ShaderPassGLESTest;

TEST_F(ShaderPassGLESTest, TheErrorShadersPassDrawsMagenta)
{
    GfxDeviceGLES& gles = StartDevice();
    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    Keep(shader);
    ShaderDataWriter::StoredShader stored = BuiltinShaders::MakeErrorShader();
    ASSERT_TRUE(ReadObjectStream(*shader, WriteStoredStream(stored)));
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(shader->IsSupported());

    const int width = 64, height = 64;
    gles.BeginFrame();
    gles.SetViewport(RectT<int>(0, 0, width, height));
    gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    gles.SetWorldMatrix(Matrix4x4f::identity);
    gles.SetViewMatrix(Matrix4x4f::identity);
    gles.SetProjectionMatrix(Matrix4x4f::identity);
    ShaderPassContext context;
    RavidoDev::Pass* pass = shader->GetRuntimeShader()->GetActiveSubShader().GetPass(0);
    const ChannelAssigns* channels = pass->ApplyPass(0, nullptr, context, shader, 0);
    ASSERT_NE(nullptr, channels);

    // Covers the viewport, wound so that the default back-face culling keeps it.
    const float triangle[9] = { -1, -1, 0, -1, 3, 0, 3, -1, 0 };
    GfxBuffer* buffer = gles.CreateVertexBuffer();
    gles.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(triangle), triangle, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
    VertexDeclaration* declaration = gles.GetVertexDeclaration(layout);
    const VertexStreamSource stream = { buffer, 12 };
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    range.instanceCount = 1;
    gles.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, *channels);
    gles.EndFrame();

    std::vector<uint8_t> pixel(4, 0);
    ASSERT_TRUE(gles.CaptureScreenshot(width / 2, height / 2, 1, 1, pixel.data()));
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 255, 255 }), pixel);
    gles.DeleteBuffer(buffer);
}
