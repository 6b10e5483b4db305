#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/MaterialFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// A material on the builder's shader (made for the current device: its programs compile there);
// both objects' ids join the list, for the test to destroy before the device goes.
inline Velto::Material* MakeStoredShaderMaterial(ShaderDataWriter::StoredShader stored, std::vector<int>& objects)
{
    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    objects.push_back(shader->GetInstanceID());
    EXPECT_TRUE(ReadObjectStream(*shader, WriteStoredStream(stored)));
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(shader->IsSupported());
    Velto::Material* material = Velto::Material::CreateMaterial(shader, 0);
    objects.push_back(material->GetInstanceID());
    return material;
}

// A material on the builder's colour shader.
inline Velto::Material* MakeColorMaterial(std::vector<int>& objects)
{
    return MakeStoredShaderMaterial(MaterialFixtures::MakeColorShader(), objects);
}

// A quad over the middle half of the viewport, cleared black around it, drawn with the first pass
// of the material's shader through SetPassFast and the device's dynamic vertex buffer.
inline void DrawMaterialQuad(GfxDevice& device, Velto::Material& material, int width, int height)
{
    static const float kQuad[] = { -0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f, -0.5f, 0 };
    static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
    device.SetViewport(RectT<int>(0, 0, width, height));
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetProjectionMatrix(Matrix4x4f::identity);
    Shader* shader = material.GetShader();
    ASSERT_NE(nullptr, shader);
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
    ShaderPassContext context;
    const ChannelAssigns* channels = material.SetPassFast(
        runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
    ASSERT_NE(nullptr, channels);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &handle));
    memcpy(handle.vertexData, kQuad, sizeof(kQuad));
    memcpy(handle.indexData, kIndices, sizeof(kIndices));
    vbo.ReleaseChunk(handle, 4, 6);
    vbo.DrawChunk(handle, *channels, 1u << kShaderChannelVertex, declaration, nullptr, 0);
}

// One pixel of the back buffer.
inline std::vector<uint8_t> ReadMaterialPixel(GfxDevice& device, int x, int y)
{
    std::vector<uint8_t> pixel(4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(x, y, 1, 1, pixel.data()));
    return pixel;
}

// True when every channel is within the tolerance of the expected one (drivers round blends and
// filtering differently).
inline bool NearPixel(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, int tolerance)
{
    for (size_t i = 0; i < expected.size(); ++i)
        if (i >= actual.size() || std::abs(int(expected[i]) - int(actual[i])) > tolerance)
            return false;
    return true;
}
