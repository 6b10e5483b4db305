#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST_F(GfxDeviceTest, TextureIdsStartAtElevenAndComputeBufferIdsAtOne)
{
    GfxDevice::ms_TextureIDGenerator = 10;
    GfxDevice::ms_ComputeBufferIDGenerator = 0;
    EXPECT_EQ(11u, Device().CreateTextureID());
    EXPECT_EQ(12u, Device().CreateTextureID());
    EXPECT_EQ(1u, Device().CreateComputeBufferID());
    // Freed ids are never handed out again.
    Device().FreeTextureID(12);
    EXPECT_EQ(13u, Device().CreateTextureID());
}

TEST_F(GfxDeviceTest, TextureIdsFromManyThreadsAreUnique)
{
    std::vector<TextureID> ids[4];
    std::vector<std::thread> threads;
    for (std::vector<TextureID>& list : ids)
        threads.emplace_back(
            [&list, this]
            {
                for (int i = 0; i < 1000; ++i)
                    list.push_back(Device().CreateTextureID());
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<TextureID> all;
    for (const std::vector<TextureID>& list : ids)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.end(), std::adjacent_find(all.begin(), all.end()));
}

TEST_F(GfxDeviceTest, SetLODFadeQuantisesWithoutLowerClamp)
{
    struct Case
    {
        float fade;
        float quantized;
    };
    const Case cases[] = { { 1.0f, 0.9375f }, { 0.5f, 0.5f }, { -0.1f, -0.125f } };
    for (const Case& c : cases)
    {
        Device().SetLODFade(c.fade);
        const Vector4f& stored = Device().GetBuiltinParamValues().GetVectorParam(kShaderVecLODFade);
        EXPECT_FLOAT_EQ(c.fade, stored.x) << c.fade;
        EXPECT_FLOAT_EQ(c.quantized, stored.y) << c.fade;
        EXPECT_EQ(0.0f, stored.z);
        EXPECT_EQ(0.0f, stored.w);
    }
}

TEST_F(GfxDeviceTest, InvertProjectionNegatesOnceAndRestores)
{
    Matrix4x4f projection;
    for (int i = 0; i < 16; ++i)
        projection[i] = static_cast<float>(i + 1);
    Device().GetBuiltinParamValues().SetMatrixParam(kShaderMatProj, projection);

    Device().SetInvertProjectionMatrix(true);
    Device().SetInvertProjectionMatrix(true);
    const Matrix4x4f& inverted = Device().GetBuiltinParamValues().GetMatrixParam(kShaderMatProj);
    EXPECT_EQ(-6.0f, inverted[5]);
    EXPECT_EQ(-14.0f, inverted[13]);
    EXPECT_EQ(1.0f, inverted[0]);
    EXPECT_EQ(-1.0f, Device().GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x);

    Device().SetInvertProjectionMatrix(false);
    const Matrix4x4f& restored = Device().GetBuiltinParamValues().GetMatrixParam(kShaderMatProj);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], restored[i]) << i;
    EXPECT_EQ(1.0f, Device().GetBuiltinParamValues().GetVectorParam(kShaderVecProjectionParams).x);
}

TEST(GfxDeviceStatic, FlipRectForViewport)
{
    RectT<int> rect(5, 10, 30, 20);
    GfxDevice::FlipRectForViewport(rect, 100);
    EXPECT_EQ(70, rect.y);
    EXPECT_EQ(20, rect.height);
    EXPECT_EQ(5, rect.x);
    EXPECT_EQ(30, rect.width);
    // Flipping back gives the original rectangle.
    GfxDevice::FlipRectForViewport(rect, 100);
    EXPECT_EQ(10, rect.y);
    EXPECT_EQ(20, rect.height);
}

TEST_F(GfxDeviceTest, DefaultVertexBufferGrowsByPowersOfTwoAndWritesOncePerGrowth)
{
    VertexStreamSource first = Device().GetDefaultVertexBuffer(kDefaultVertexBufferBlackWhite, 0);
    EXPECT_EQ(8u, first.stride);
    ASSERT_NE(nullptr, first.buffer);
    EXPECT_EQ(8u, first.buffer->GetSize());
    ASSERT_EQ(1u, Device().GetBufferUpdates().size());
    const RecordingGfxDevice::BufferUpdate& update = Device().GetBufferUpdates()[0];
    EXPECT_EQ(kGfxBufferModeImmutable, update.mode);
    EXPECT_EQ(kGfxBufferLabelInternal, update.label);
    EXPECT_EQ(0u, update.flags);

    VertexStreamSource grown = Device().GetDefaultVertexBuffer(kDefaultVertexBufferBlackWhite, 5);
    EXPECT_EQ(first.buffer, grown.buffer);
    EXPECT_EQ(64u, grown.buffer->GetSize());
    EXPECT_EQ(2u, Device().GetBufferUpdates().size());

    Device().GetDefaultVertexBuffer(kDefaultVertexBufferBlackWhite, 3);
    EXPECT_EQ(2u, Device().GetBufferUpdates().size());
}

// A damaged mesh's vertex count: rounded up and multiplied by the stride in 32 bits, it wrapped to
// a tiny buffer that the fill then wrote past.
TEST_F(GfxDeviceTest, DefaultVertexBufferRefusesCountsBeyondABuffersSize)
{
    ConsoleCapture console;
    for (unsigned count : { (1u << 24) + 1, 0x90000000u, 0xFFFFFFFFu })
    {
        const VertexStreamSource source = Device().GetDefaultVertexBuffer(kDefaultVertexBufferBlackWhite, count);
        EXPECT_EQ(nullptr, source.buffer) << count;
    }
    EXPECT_TRUE(console.Contains("No default vertex stream for 2415919104 vertices: more than 16777216"));
    EXPECT_TRUE(Device().GetBufferUpdates().empty());
}

TEST_F(GfxDeviceTest, DefaultVertexBufferContentsPerType)
{
    const std::vector<uint8_t> blackWhite = { 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00 };
    const std::vector<uint8_t> upRight = { 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00 };
    const struct
    {
        GfxDefaultVertexBufferType type;
        const std::vector<uint8_t>& vertex;
    } cases[] = { { kDefaultVertexBufferBlackWhite, blackWhite }, { kDefaultVertexBufferUpRight, upRight } };
    for (const auto& c : cases)
    {
        VertexStreamSource source = Device().GetDefaultVertexBuffer(c.type, 3);
        const std::vector<uint8_t>& bytes = static_cast<RecordingGfxDevice::Buffer*>(source.buffer)->bytes;
        ASSERT_EQ(32u, bytes.size()) << c.type;
        for (size_t vertex = 0; vertex < 4; ++vertex)
            EXPECT_TRUE(std::equal(c.vertex.begin(), c.vertex.end(), bytes.begin() + vertex * 8)) << c.type;
    }
}

TEST_F(GfxDeviceTest, BufferListsCountAndSumByLabelAndTarget)
{
    GfxBuffer* vertices = Device().CreateVertexBuffer();
    GfxBuffer* indices = Device().CreateIndexBuffer();
    Device().UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 100, nullptr, 0);
    Device().UpdateBuffer(indices, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 40, nullptr, 0);
    EXPECT_EQ(1, Device().GetBufferCount(kGfxBufferLabelDefault, kGfxBufferTargetVertex));
    EXPECT_EQ(2, Device().GetTotalBufferCount());
    EXPECT_EQ(140u, Device().GetTotalBufferBytes());
    // Linking a buffer already first in its list leaves the list as it is.
    Device().OnCreateBuffer(vertices);
    EXPECT_EQ(1, Device().GetBufferCount(kGfxBufferLabelDefault, kGfxBufferTargetVertex));
    Device().DeleteBuffer(indices);
    EXPECT_EQ(1, Device().GetTotalBufferCount());
    EXPECT_EQ(100u, Device().GetTotalBufferBytes());
    Device().DeleteBuffer(vertices);
}

TEST_F(GfxDeviceTest, WorldMatrixTypeWithOddNegativeScaleFlipsBackface)
{
    Device().SetWorldMatrixAndType(Matrix4x4f::identity, kOddNegativeScaleTransform);
    Device().SetWorldMatrixAndType(Matrix4x4f::identity, kUniformScaleTransform);
    const std::vector<std::string>& calls = Device().GetCalls();
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("SetBackfaceMode(1)", calls[1]);
    EXPECT_EQ("SetBackfaceMode(0)", calls[3]);
}

TEST_F(GfxDeviceTest, RenderSurfacesAreMadeAndBackBufferSurvivesDestroy)
{
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(11, 64, 32, 1, 1, kTexDim2D, 0, 7);
    ASSERT_TRUE(color.IsValid());
    EXPECT_EQ(64, color.object->width);
    EXPECT_EQ(7u, color.object->flags);
    EXPECT_EQ(1, color.object->colorSurface);
    RenderSurfaceBase* clone = Device().CloneRenderSurface(color.object);
    EXPECT_EQ(32, clone->height);
    Device().DeallocRenderSurface(clone);
    Device().DestroyRenderSurface(color);
    EXPECT_FALSE(color.IsValid());

    RenderSurfaceHandle backBuffer = Device().CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, kDepthFormat24, 0);
    RenderSurfaceBase* record = backBuffer.object;
    record->backBuffer = 1;
    Device().DestroyRenderSurface(backBuffer);
    EXPECT_EQ(record, backBuffer.object);
    record->backBuffer = 0;
    Device().DestroyRenderSurface(backBuffer);
}

TEST_F(GfxDeviceTest, RenderTargetConfigLimitIsTheMaximumRenderTextureSize)
{
    const unsigned maximum = static_cast<unsigned>(GetGraphicsCaps().maxRenderTextureSize);
    EXPECT_TRUE(Device().IsRenderTargetConfigValid(maximum, maximum, 0, kDepthFormatNone));
    EXPECT_FALSE(Device().IsRenderTargetConfigValid(maximum + 1, maximum, 0, kDepthFormatNone));
    EXPECT_FALSE(Device().IsRenderTargetConfigValid(maximum, maximum + 1, 0, kDepthFormatNone));
}

TEST_F(GfxDeviceTest, PresentFrameWithChannelsEndsInPresentFrame)
{
    Device().PresentFrame(nullptr);
    EXPECT_EQ(1, Device().CountCalls("PresentFrame"));
}

TEST_F(GfxDeviceTest, ShaderReloadLogsAndTextureFlagsStillRun)
{
    static int s_Reloads = 0;
    static int s_Releases = 0;
    s_Reloads = s_Releases = 0;
    GfxDeviceHooks saved = GetGfxDeviceHooks();
    GetGfxDeviceHooks().reloadAllTextures = [](bool, bool) { ++s_Reloads; };
    GetGfxDeviceHooks().releaseAllRenderTextures = [] { ++s_Releases; };
    ConsoleCapture console;
    GfxDevice::CommonReloadResources(7);
    GetGfxDeviceHooks() = saved;
    EXPECT_TRUE(console.Logged("Cannot reload shaders on this platform"));
    EXPECT_EQ(1, s_Reloads);
    EXPECT_EQ(1, s_Releases);
}

TEST_F(GfxDeviceTest, MainThreadShadersOnThreadableDeviceAreRefused)
{
    ConsoleCapture console;
    Device().SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_TRUE(console.Logged("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
}

TEST_F(GfxDeviceTest, NativeTexturesAreFoundByIdWithPointerSizedValues)
{
    TextureIdMap::Initialize();
    const intptr_t record = reinterpret_cast<intptr_t>(&Device());
    Device().RegisterNativeTexture(42, record, kTexDim2D);
    EXPECT_EQ(record, TextureIdMap::QueryNativeTexture(42));
    Device().RegisterNativeTexture(42, record + 16, kTexDim2D);
    EXPECT_EQ(record + 16, TextureIdMap::QueryNativeTexture(42));
    Device().UnregisterNativeTexture(42);
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(42));
    TextureIdMap::Cleanup();
}

TEST(GfxDeviceGlobals, RealDeviceOwnershipFollowsTheSettingThread)
{
    RecordingGfxDevice real;
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    SetRealGfxDevice(&real);
    EXPECT_EQ(&real, &GetRealGfxDevice());
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    bool ownerElsewhere = true;
    std::thread([&] { ownerElsewhere = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_FALSE(ownerElsewhere);
    SetRealGfxDevice(nullptr);
}

// Uploads are written out only when the calls are read; they still read in the order made, and a
// cleared list forgets them.
TEST_F(GfxDeviceTest, RecordedUploadsReadInOrderAmongOtherCalls)
{
    const uint8_t pixels[4] = {};
    Device().ClearCalls();
    Device().SetSRGBWrite(true);
    Device().UploadTextureSubData2D(4000000000u, pixels, 4, 0, 1, 2, 2, 2, kTexFormatAlpha8, TextureColorSpace(0));
    Device().SetSRGBWrite(false);
    Device().UploadTextureSubData2D(7, pixels, 4, 0, -3, 0, 2, 2, kTexFormatAlpha8, TextureColorSpace(0));
    const std::string alpha8 = std::to_string(static_cast<int>(kTexFormatAlpha8));
    const std::vector<std::string> expected { "SetSRGBWrite(1)",
        "UploadTextureSubData2D(4000000000, 4, 0, 1, 2, 2, 2, " + alpha8 + ", 0)", "SetSRGBWrite(0)",
        "UploadTextureSubData2D(7, 4, 0, -3, 0, 2, 2, " + alpha8 + ", 0)" };
    EXPECT_EQ(2, Device().CountCalls("UploadTextureSubData2D"));
    EXPECT_EQ(expected, Device().GetCalls());
    Device().UploadTextureSubData2D(7, pixels, 4, 0, 0, 0, 2, 2, kTexFormatAlpha8, TextureColorSpace(0));
    Device().ClearCalls();
    EXPECT_TRUE(Device().GetCalls().empty());
}
