#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns;
struct MeshBuffers;

// What the draw utilities read of a mesh. The mesh layer's meshes implement it; the device layer
// below them sees only this.
class DrawableMesh
{
public:
    virtual ~DrawableMesh() { }
    virtual int GetSubMeshCount() const = 0;
    // The draw range of a sub-mesh; a triangle-list range when tessellation or emulated quads need
    // one.
    virtual DrawBuffersRange GetSubMeshDrawBuffersRange(int subMesh, bool tessellation) const = 0;
    // The vertex streams, index buffer and declaration for a channel mask; a second mesh's streams
    // complete the first's.
    virtual void GetMeshBuffers(MeshBuffers& buffers, unsigned channelMask, DrawableMesh* second, bool extra) = 0;
};

// Drawing without a renderer, with whatever shader pass is set, through the global device.
namespace DrawUtil
{
// The unused argument mirrors the renderers' call and has no effect.
void DrawMeshRaw(const ChannelAssigns& channels, DrawableMesh& mesh, int subMesh, int unused, DrawableMesh* second);
// The sub-mesh is clamped to the mesh's last one; a range of no vertices draws nothing.
void DrawMeshBuffersRaw(
    const MeshBuffers& buffers, DrawableMesh& mesh, const ChannelAssigns& channels, int subMesh, int unused);
// Every sub-mesh of a text mesh with the channels of the mask (text passes position, colour and the
// first texture coordinate, 13). The devices of this platform draw the mesh's own buffers.
void DrawTextMeshRaw(const ChannelAssigns& channels, DrawableMesh& mesh, unsigned channelMask);
// An instance count above 1 needs instancing support; else an error and no draw.
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, unsigned offset);
} // namespace DrawUtil
