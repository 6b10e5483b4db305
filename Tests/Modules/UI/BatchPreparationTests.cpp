#include "Modules/UI/BatchPreparation.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/UI/UITestInstructions.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using RavidoDev::FastPropertyName;
using RavidoDev::shaderprops::GetFloat;

namespace
{
Vector4f GetVector(const ShaderPropertySheet* sheet, const ShaderPropertySheet*, FastPropertyName name)
{
    RavidoDev::shaderprops::PropertyLocation location;
    return RavidoDev::shaderprops::GetVector(sheet, nullptr, name, location);
}

// Batches prepared from sorted instructions, with the geometry instructions they wrote.
struct Prepared
{
    UI::Batches batches;
    std::vector<UI::TransformGeometryInstruction> geometry;

    explicit Prepared(const std::vector<UI::RenderableUIInstruction>& sorted,
        ColorRGBAf canvasColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f))
        : geometry(sorted.size())
    {
        UI::PrepareBatchess(batches, sorted.data(), geometry.data(), static_cast<int>(sorted.size()), canvasColor);
    }
    const UI::SubBatch& Sub(int i) const { return batches.subBatches[static_cast<size_t>(i)]; }
};

std::vector<UI::RenderableUIInstruction> WithVertices(
    std::vector<UI::RenderableUIInstruction> list, const std::vector<unsigned>& vertices)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        list[i].subMesh.vertexCount = vertices[i];
        list[i].subMesh.indexCount = vertices[i] / 2 * 3;
    }
    return list;
}
} // namespace

TEST(UIBatchPreparation, OneMaterialAndTextureMakeOneBatchOfOneSubBatch)
{
    const Prepared p(MakeRenderables({ { 0, 0, 1, 1, 3 }, { 2, 0, 3, 1, 3 }, { 4, 0, 5, 1, 3 } }));
    ASSERT_EQ(1u, p.batches.batches.size());
    EXPECT_EQ(3, p.batches.batches[0].material);
    EXPECT_EQ(1, p.batches.batches[0].subBatchCount);
    ASSERT_EQ(1, p.batches.usedSubBatches);
    const DrawBuffersRange& range = p.Sub(0).range;
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    EXPECT_EQ(0u, range.firstIndexByte);
    EXPECT_EQ(12u, range.vertexCount);
    EXPECT_EQ(18u, range.indexCount);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), p.batches.bounds.m_Min);
    EXPECT_EQ(Vector3f(5.0f, 1.0f, 0.0f), p.batches.bounds.m_Max);
    // Indices of the second element are written relative to the sub-batch's base.
    EXPECT_EQ(0u, p.geometry[1].baseVertex);
}

TEST(UIBatchPreparation, SubBatchesSplitOnTextureAndOnTheVertexLimit)
{
    const Prepared textures(MakeRenderables({ { 0, 0, 1, 1, 3, 1 }, { 2, 0, 3, 1, 3, 2 } }));
    ASSERT_EQ(1u, textures.batches.batches.size());
    EXPECT_EQ(2, textures.batches.batches[0].subBatchCount);

    // 40,000 + 30,000 passes 65,535: the second starts a sub-batch whose indices follow on.
    const Prepared large(WithVertices(MakeRenderables({ { 0, 0, 1, 1, 3 }, { 2, 0, 3, 1, 3 } }), { 40000, 30000 }));
    ASSERT_EQ(1u, large.batches.batches.size());
    ASSERT_EQ(2, large.batches.batches[0].subBatchCount);
    EXPECT_EQ(0u, large.Sub(0).range.baseVertex);
    EXPECT_EQ(40000u, large.Sub(1).range.baseVertex);
    EXPECT_EQ(60000u * 2, large.Sub(1).range.firstIndexByte);
    EXPECT_EQ(45000u, large.Sub(1).range.indexCount);
    EXPECT_EQ(40000u, large.geometry[1].baseVertex);
}

TEST(UIBatchPreparation, AnInstructionPastTheVertexLimitIsSkippedWithAWarning)
{
    ConsoleCapture console;
    const Prepared p(
        WithVertices(MakeRenderables({ { 0, 0, 1, 1, 3 }, { 2, 0, 3, 1, 3 }, { 4, 0, 5, 1, 3 } }), { 4, 70000, 4 }));
    EXPECT_TRUE(console.Contains("70000 vertices in one sub-mesh")) << console.Get();
    ASSERT_EQ(1u, p.batches.batches.size());
    // The element after it continues the batch; nothing of the skipped one is counted.
    int vertices = 0;
    for (int i = 0; i < p.batches.usedSubBatches; ++i)
        vertices += static_cast<int>(p.Sub(i).range.vertexCount);
    EXPECT_EQ(8, vertices);
}

TEST(UIBatchPreparation, ANestedCanvasIsABatchOfItsOwnWithANullGeometryInstruction)
{
    const Prepared p(MakeRenderables({ { 0, 0, 1, 1, 3 }, { 0, 0, 0, 0, 0, 0, true, true }, { 2, 0, 3, 1, 3 } }));
    ASSERT_EQ(3u, p.batches.batches.size());
    EXPECT_TRUE(p.batches.batches[1].nestedCanvas);
    EXPECT_EQ(0, p.batches.batches[1].subBatchCount);
    EXPECT_FALSE(p.geometry[1].hasGeometry);
    EXPECT_TRUE(p.geometry[2].hasGeometry);
    EXPECT_EQ(2, p.batches.usedSubBatches);
}

TEST(UIBatchPreparation, ClipRectProperties)
{
    std::vector<UI::RenderableUIInstruction> list = MakeRenderables({ { 0, 0, 1, 1, 3 }, { 2, 0, 3, 1, 3 } });
    list[1].rectClipping = true;
    list[1].clipRect = Vector4f(10.0f, 20.0f, 30.0f, 40.0f);
    list[1].alphaTexture = true;
    const Prepared p(list);
    ASSERT_EQ(2, p.batches.usedSubBatches);
    const float inf = std::numeric_limits<float>::infinity();
    const ShaderPropertySheet* off = p.Sub(0).properties;
    EXPECT_EQ(0.0f, GetFloat(off, nullptr, FastPropertyName("_UseClipRect")));
    EXPECT_EQ(Vector4f(-inf, -inf, inf, inf), GetVector(off, nullptr, FastPropertyName("_ClipRect")));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), GetVector(off, nullptr, FastPropertyName("_TextureSampleAdd")));
    const ShaderPropertySheet* on = p.Sub(1).properties;
    EXPECT_EQ(1.0f, GetFloat(on, nullptr, FastPropertyName("_UseClipRect")));
    EXPECT_EQ(Vector4f(10.0f, 20.0f, 40.0f, 60.0f), GetVector(on, nullptr, FastPropertyName("_ClipRect")));
    EXPECT_EQ(Vector4f(1.0f, 1.0f, 1.0f, 0.0f), GetVector(on, nullptr, FastPropertyName("_TextureSampleAdd")));
}

TEST(UIBatchPreparation, SubBatchRecordsAndSheetsAreReusedByTheNextPreparation)
{
    UI::Batches batches;
    std::vector<UI::RenderableUIInstruction> list = MakeRenderables({ { 0, 0, 1, 1, 3, 1 }, { 2, 0, 3, 1, 3, 2 } });
    std::vector<UI::TransformGeometryInstruction> geometry(2);
    UI::PrepareBatchess(batches, list.data(), geometry.data(), 2, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    const ShaderPropertySheet* first = batches.subBatches[0].properties;
    batches.batches.resize_uninitialized(0);
    batches.usedSubBatches = 0;
    UI::PrepareBatchess(batches, list.data(), geometry.data(), 2, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(2u, batches.subBatches.size());
    EXPECT_EQ(first, batches.subBatches[0].properties);
}

TEST(UIBatchPreparation, VertexColourOfCanvasAndInstruction)
{
    struct Case
    {
        const char* name;
        int colorSpace;
        ColorRGBAf canvas;
        ColorRGBAf own;
        float inheritedAlpha;
        ColorRGBAf expected;
    };
    const float half = 128.0f / 255.0f;
    const float linearHalf = GammaToLinearSpace(half);
    const Case cases[] = {
        { "gamma: channels multiply as they are", kGammaColorSpace, ColorRGBAf(1, 1, 1, 0.5f),
            ColorRGBAf(0.5f, 1, 1, 1), 0.5f, ColorRGBAf(0.5f, 1, 1, half * 0.5f) },
        { "linear: a canvas alpha of 0.5 stays 128/255 while colour is linearised", kLinearColorSpace,
            ColorRGBAf(1, 1, 1, 0.5f), ColorRGBAf(half, half, 1, 1), 1.0f,
            ColorRGBAf(linearHalf, linearHalf, 1, half) },
    };
    for (const Case& c : cases)
    {
        ScopedColorSpace space(c.colorSpace);
        std::vector<UI::RenderableUIInstruction> list = MakeRenderables({ { 0, 0, 1, 1, 3 } });
        list[0].color = c.own;
        list[0].inheritedAlpha = c.inheritedAlpha;
        const Prepared p(list, c.canvas);
        const ColorRGBAf& got = p.geometry[0].color;
        EXPECT_NEAR(c.expected.r, got.r, 1e-6f) << c.name;
        EXPECT_NEAR(c.expected.g, got.g, 1e-6f) << c.name;
        EXPECT_NEAR(c.expected.b, got.b, 1e-6f) << c.name;
        EXPECT_NEAR(c.expected.a, got.a, 1e-6f) << c.name;
    }
}
