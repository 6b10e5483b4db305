#include "Modules/UI/CanvasBatchBuilder.h"

#include "Modules/UI/BatchPreparation.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Tests/Modules/UI/UITestSupport.h"
#include "Tests/Runtime/GfxDevice/ScopedColorSpace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// One canvas vertex as the buffer holds it.
struct CanvasVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(CanvasVertex) == UI::kCanvasVertexStride, "the canvas vertex is 60 bytes");

class CanvasBatchBuilderTest : public UITest
{
protected:
    void TearDown() override
    {
        m_Batches.Destroy();
        for (UI::UIInstruction& u : m_Instructions)
            u.ClearSharedMeshData();
        UITest::TearDown();
    }

    void Build(float alpha = 1.0f, bool notWorld = true, int vertexTotal = -1, int indexTotal = -1)
    {
        unsigned vertices = 0, indices = 0;
        for (const UI::UIInstruction& u : m_Instructions)
            for (int i = 0; i < u.count; ++i)
            {
                vertices += u.subMeshes[i].vertexCount;
                indices += u.subMeshes[i].indexCount;
            }
        UI::CanvasJobData job;
        job.notWorld = notWorld;
        UI::WaitOnBatchGeneration(m_Batches);
        UI::ScheduleUIJobsForInstructions(m_Batches, static_cast<unsigned>(m_Instructions.size()),
            m_Instructions.data(), alpha, vertexTotal < 0 ? vertices : unsigned(vertexTotal),
            indexTotal < 0 ? indices : unsigned(indexTotal), &job);
        UI::WaitOnBatchGeneration(m_Batches);
    }

    CanvasVertex Vertex(int i) const
    {
        const auto* buffer = static_cast<const RecordingGfxDevice::Buffer*>(m_Batches.vertexBuffer);
        CanvasVertex v;
        std::memcpy(&v, buffer->bytes.data() + size_t(i) * sizeof(CanvasVertex), sizeof(v));
        return v;
    }
    std::vector<uint16_t> Indices(int count) const
    {
        const auto* buffer = static_cast<const RecordingGfxDevice::Buffer*>(m_Batches.indexBuffer);
        std::vector<uint16_t> out(static_cast<size_t>(count));
        std::memcpy(out.data(), buffer->bytes.data(), out.size() * 2);
        return out;
    }

    UI::Batches m_Batches;
    std::vector<UI::UIInstruction> m_Instructions;
};
} // namespace

TEST_F(CanvasBatchBuilderTest, QuadsAreWrittenInCanvasSpaceIntoOneBuffer)
{
    Velto::Material& material = MakeUIMaterial();
    Mesh& quad = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(100.0f, 0.0f, 0.0f));
    moved.Scale(Vector3f(2.0f, 2.0f, 2.0f));
    m_Instructions.push_back(MakeInstruction(quad, &material));
    m_Instructions.push_back(MakeInstruction(quad, &material, moved));
    m_Instructions[1].color = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    Build();

    ASSERT_EQ(1u, m_Batches.batches.size());
    ASSERT_EQ(1, m_Batches.batches[0].subBatchCount);
    EXPECT_EQ(8u, m_Batches.subBatches[0].range.vertexCount);
    EXPECT_EQ(12u, m_Batches.subBatches[0].range.indexCount);
    EXPECT_EQ(8u * 60, m_Batches.vertexBuffer->GetSize());
    EXPECT_EQ(12u * 2, m_Batches.indexBuffer->GetSize());

    const CanvasVertex first = Vertex(0);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), first.position);
    const CanvasVertex moved2 = Vertex(6);
    EXPECT_EQ(Vector3f(120.0f, 20.0f, 0.0f), moved2.position);
    // A mesh without normals, colours or tangents gets the canvas defaults.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, -1.0f), moved2.normal);
    EXPECT_EQ(Vector4f(1.0f, 0.0f, 0.0f, -1.0f), moved2.tangent);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), first.color);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), moved2.color);
    EXPECT_EQ((std::vector<uint16_t> { 0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4 }), Indices(12));
}

TEST_F(CanvasBatchBuilderTest, InLinearSpaceVertexColoursAreLinearisedAndAlphaKept)
{
    ScopedColorSpace space(kLinearColorSpace);
    Velto::Material& material = MakeUIMaterial();
    m_Instructions.push_back(MakeInstruction(MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f, 1, true), &material));
    Build();
    const uint8_t linear = static_cast<uint8_t>(0.5f + GammaToLinearSpace(128.0f / 255.0f) * 255.0f);
    EXPECT_EQ(ColorRGBA32(linear, linear, linear, 128), Vertex(0).color);
}

TEST_F(CanvasBatchBuilderTest, ABuildOfNoInstructionsEmptiesTheBatches)
{
    Velto::Material& material = MakeUIMaterial();
    m_Instructions.push_back(MakeInstruction(MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f), &material));
    Build();
    EXPECT_EQ(1u, m_Batches.batches.size());
    for (UI::UIInstruction& u : m_Instructions)
        u.ClearSharedMeshData();
    m_Instructions.clear();
    Build();
    EXPECT_TRUE(m_Batches.batches.empty());
    EXPECT_EQ(0, m_Batches.usedSubBatches);
}

TEST_F(CanvasBatchBuilderTest, CanvasAlphaBytes)
{
    const struct
    {
        float alpha;
        int byte;
    } cases[] = { { 0.0f, 0 }, { 0.5f, 128 }, { 1.0f, 255 }, { -0.1f, 0 }, { 1.7f, 255 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.byte, UI::CanvasAlphaByte(c.alpha)) << c.alpha;
}

TEST_F(CanvasBatchBuilderTest, BuffersGrowAndNeverShrink)
{
    Velto::Material& material = MakeUIMaterial();
    Mesh& quad = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f);
    m_Instructions.push_back(MakeInstruction(quad, &material));
    m_Instructions.push_back(MakeInstruction(quad, &material));
    Build();
    GfxBuffer* vertices = m_Batches.vertexBuffer;
    m_Instructions[1].ClearSharedMeshData();
    m_Instructions.pop_back();
    Build();
    EXPECT_EQ(vertices, m_Batches.vertexBuffer);
    EXPECT_EQ(8u * 60, m_Batches.vertexBuffer->GetSize());
    EXPECT_EQ(4u, m_Batches.subBatches[0].range.vertexCount);
}

TEST_F(CanvasBatchBuilderTest, GeometryBeyondTheCanvasTotalsIsLeftOutNotWrittenPastTheBuffer)
{
    Velto::Material& material = MakeUIMaterial();
    Mesh& quad = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f);
    m_Instructions.push_back(MakeInstruction(quad, &material));
    m_Instructions.push_back(MakeInstruction(quad, &material));
    Build(1.0f, true, 4, 6);
    ASSERT_EQ(1, m_Batches.usedSubBatches);
    EXPECT_EQ(4u, m_Batches.subBatches[0].range.vertexCount);
    EXPECT_EQ(4u * 60, m_Batches.vertexBuffer->GetSize());
}

TEST_F(CanvasBatchBuilderTest, TheBuildReleasesEveryMeshDataReferenceItTook)
{
    Velto::Material& material = MakeUIMaterial();
    Mesh& quad = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f, 3);
    m_Instructions.push_back(MakeInstruction(quad, &material));
    const int before = m_Instructions[0].meshData->GetRefCount();
    Build();
    EXPECT_EQ(3u, m_Batches.subBatches[0].range.vertexCount / 4);
    EXPECT_EQ(before, m_Instructions[0].meshData->GetRefCount());
}

TEST_F(CanvasBatchBuilderTest, WhichInstructionsAreRenderable)
{
    Velto::Material& material = MakeUIMaterial();
    Mesh& quad = MakeQuadMesh(0.0f, 0.0f, 10.0f, 10.0f);
    Mesh& line = MakeQuadMesh(0.0f, 0.0f, 0.0f, 10.0f);
    struct Case
    {
        const char* name;
        bool notWorld;
        bool expected;
        void (*change)(UI::UIInstruction&);
    };
    const Case cases[] = {
        { "a quad on an overlay canvas", true, true, [](UI::UIInstruction&) {} },
        { "colour alpha 0", true, false, [](UI::UIInstruction& u) { u.color.a = 0.0f; } },
        { "inherited alpha 0", true, false, [](UI::UIInstruction& u) { u.inheritedAlpha = 0.0f; } },
        { "culled", true, false, [](UI::UIInstruction& u) { u.culled = true; } },
        { "no material", true, false, [](UI::UIInstruction& u) { u.materials[0] = 0; } },
        { "a material that no longer exists", true, false, [](UI::UIInstruction& u) { u.materials[0] = 987654; } },
        { "no sub-mesh to draw", true, false, [](UI::UIInstruction& u) { u.count = 0; } },
        { "a sub-mesh past its mesh's vertices", true, false,
            [](UI::UIInstruction& u) { u.subMeshes[0].vertexCount = 400; } },
        { "a sub-mesh past its mesh's indices", true, false,
            [](UI::UIInstruction& u) { u.subMeshes[0].indexCount = 600; } },
    };
    for (const Case& c : cases)
    {
        UI::UIInstruction u = MakeInstruction(quad, &material);
        c.change(u);
        UI::RenderableUIInstruction r;
        EXPECT_EQ(c.expected, UI::BuildRenderableUIInstruction(u, 0, c.notWorld, r)) << c.name;
        u.ClearSharedMeshData();
    }
    // A zero-width element is not drawn on an overlay canvas, but is on a world canvas.
    UI::UIInstruction flat = MakeInstruction(line, &material);
    UI::RenderableUIInstruction r;
    EXPECT_FALSE(UI::BuildRenderableUIInstruction(flat, 0, true, r));
    EXPECT_TRUE(UI::BuildRenderableUIInstruction(flat, 0, false, r));
    flat.ClearSharedMeshData();
}
