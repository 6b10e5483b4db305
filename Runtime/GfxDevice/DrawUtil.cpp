#include "Runtime/GfxDevice/DrawUtil.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshBuffers.h"

namespace DrawUtil
{
void DrawMeshRaw(const ChannelAssigns& channels, DrawableMesh& mesh, int subMesh, int unused, DrawableMesh* second)
{
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, channels.GetSourceMap(), second, false);
    if (buffers.vertexStreamCount > 0)
        DrawMeshBuffersRaw(buffers, mesh, channels, subMesh, unused);
}

void DrawTextMeshRaw(const ChannelAssigns& channels, DrawableMesh& mesh, unsigned channelMask)
{
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, channelMask, nullptr, false);
    if (buffers.vertexStreamCount == 0)
        return;
    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
        DrawMeshBuffersRaw(buffers, mesh, channels, subMesh, 0);
}

void DrawMeshBuffersRaw(
    const MeshBuffers& buffers, DrawableMesh& mesh, const ChannelAssigns& channels, int subMesh, int unused)
{
    (void)unused;
    GfxDevice& device = GetGfxDevice();
    const int last = mesh.GetSubMeshCount() - 1;
    // A mesh without sub-meshes has no range to draw.
    if (last < 0)
        return;
    if (subMesh > last)
        subMesh = last;
    if (subMesh < 0)
        subMesh = 0;
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(subMesh, tessellation);
    if (range.vertexCount == 0)
        return;
    device.DrawBuffers(
        buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1, buffers.vertexDecl, channels);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.AddBatch();
    stats.AddDrawCall(vertexCount * instanceCount, vertexCount * instanceCount);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasIndirectDraw)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (buffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, buffer, offset);
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.AddBatch();
    stats.AddDrawCall(1, 1);
}
} // namespace DrawUtil
