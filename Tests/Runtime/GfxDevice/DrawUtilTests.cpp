#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// A mesh of a few sub-meshes, each drawing sub-mesh i with i + 1 vertices from vertex 10 * i.
class FakeMesh : public DrawableMesh
{
public:
    explicit FakeMesh(int subMeshes)
        : m_SubMeshes(subMeshes)
    {
    }
    int GetSubMeshCount() const override { return m_SubMeshes; }
    DrawBuffersRange GetSubMeshDrawBuffersRange(int subMesh, bool tessellation) const override
    {
        DrawBuffersRange range = {};
        range.topology = tessellation ? kPrimitiveTriangles : kPrimitiveTriangleStrip;
        range.firstVertex = static_cast<uint32_t>(10 * subMesh);
        range.vertexCount = emptyRanges ? 0u : static_cast<uint32_t>(subMesh + 1);
        return range;
    }
    void GetMeshBuffers(MeshBuffers& buffers, unsigned channelMask, DrawableMesh* second, bool extra) override
    {
        (void)channelMask, (void)second, (void)extra;
        buffers.vertexStreamCount = streams;
        buffers.vertexStreams[0].stride = 12;
    }

    int streams = 1;
    bool emptyRanges = false;

private:
    int m_SubMeshes;
};

class DrawUtilTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        GfxDeviceTest::TearDown();
    }

private:
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(DrawUtilTest, SubMeshIndexIsClampedToTheLastSubMesh)
{
    FakeMesh mesh(3);
    ChannelAssigns channels;
    struct Row
    {
        int subMesh;
        uint32_t expectedFirstVertex;
    };
    const Row rows[] = { { 7, 20 }, { 2, 20 }, { 0, 0 }, { 1, 10 } };
    for (const Row& row : rows)
    {
        Device().ClearCalls();
        const size_t before = Device().GetDraws().size();
        DrawUtil::DrawMeshRaw(channels, mesh, row.subMesh, 0, nullptr);
        ASSERT_EQ(before + 1, Device().GetDraws().size()) << row.subMesh;
        EXPECT_EQ(row.expectedFirstVertex, Device().GetDraws().back().ranges[0].firstVertex) << row.subMesh;
    }
}

TEST_F(DrawUtilTest, NothingIsDrawnWithoutStreamsOrVertices)
{
    FakeMesh mesh(2);
    ChannelAssigns channels;
    mesh.streams = 0;
    DrawUtil::DrawMeshRaw(channels, mesh, 0, 0, nullptr);
    mesh.streams = 1;
    mesh.emptyRanges = true;
    DrawUtil::DrawMeshRaw(channels, mesh, 0, 0, nullptr);
    EXPECT_TRUE(Device().GetDraws().empty());
}

TEST_F(DrawUtilTest, ProceduralDrawsNeedTheirFeatures)
{
    struct Row
    {
        bool instancing;
        bool indirect;
        int instances;
        bool indirectCall;
        ComputeBufferID buffer;
        const char* error;
    };
    const Row rows[] = {
        { false, false, 2, false, 0, "Can't do instanced Graphics.DrawProcedural" },
        { false, false, 1, false, 0, kNothingLogged },
        { true, false, 4, false, 0, kNothingLogged },
        { true, false, 1, true, 3, "Can't do indirect Graphics.DrawProcedural" },
        { false, true, 1, true, 3, "Can't do indirect Graphics.DrawProcedural" },
        { true, true, 1, true, 0, "Graphics.DrawProcedural with invalid buffer" },
        { true, true, 1, true, 3, kNothingLogged },
    };
    for (const Row& row : rows)
    {
        GetGraphicsCaps().hasInstancing = row.instancing;
        GetGraphicsCaps().hasIndirectDraw = row.indirect;
        ConsoleCapture console;
        if (row.indirectCall)
            DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, row.buffer, 0);
        else
            DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, row.instances);
        const int draws = Device().CountCalls("DrawNullGeometry") + Device().CountCalls("DrawNullGeometryIndirect");
        Device().ClearCalls();
        if (row.error != kNothingLogged)
        {
            EXPECT_TRUE(console.Contains(row.error)) << console.Get();
            EXPECT_EQ(0, draws);
        }
        else
        {
            EXPECT_EQ("", console.Get());
            EXPECT_EQ(1, draws);
        }
    }
}

TEST_F(DrawUtilTest, ProceduralDrawsAreCounted)
{
    GetGraphicsCaps().hasInstancing = true;
    GetGraphicsCaps().hasIndirectDraw = true;
    Device().BeginFrameStats();
    DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, 3);
    DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, 5, 16);
    const GfxDeviceStats::DrawStats& stats = Device().GetFrameStats().GetDrawStats();
    EXPECT_EQ(2, stats.batches);
    EXPECT_EQ(2, stats.calls);
    EXPECT_EQ(19, stats.triangles);
    EXPECT_EQ(19, stats.vertices);
}
