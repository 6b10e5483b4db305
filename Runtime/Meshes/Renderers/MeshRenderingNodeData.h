#pragma once

#include <cstdint>

class BaseRenderer;
class GfxBuffer;
class Mesh;
class MeshGeometryData;
class MeshRenderingData;
class RenderNodeQueue;
class ChannelAssigns;
struct MeshBuffers;
struct SubMesh;
struct DrawBuffersRange;

// What a mesh or skinned-mesh node keeps in its queue's extra data: one reference on each mesh's
// shared geometry and device data, so the node stays drawable after the mesh changes. Released by
// the node's clean-up.
struct MeshRenderingNodeData
{
    MeshGeometryData* meshData;
    MeshGeometryData* additionalMeshData;
    MeshRenderingData* renderingData;
    MeshRenderingData* additionalRenderingData;
    int32_t rendererID;
    // Replaces the buffer of stream 0 (a skinned mesh's own vertex buffer), else null.
    GfxBuffer* replacementStream;

    void Init(Mesh* mesh, Mesh* additional, int rendererID, GfxBuffer* replacementStream);
    void Release();
    // The buffers for the shader's channels; false (and cleared buffers) when there is nothing to
    // draw.
    bool ExtractMeshBuffers(unsigned channelMask, MeshBuffers& out) const;
};

// Completes a flattened mesh node of a renderer without a mesh renderer's state (an immediate
// draw): one rendering data record for the mesh and the mesh node callbacks.
void AddMeshRenderingNodeData(RenderNodeQueue& queue, int nodeIndex, Mesh& mesh);
// Flattens a renderer that draws the mesh into a mesh node with that record; -1 without a mesh.
int AddMeshRendererNode(
    RenderNodeQueue& queue, BaseRenderer& renderer, Mesh* mesh, int sourceList, int sourceIndex, int overrideTagId);

// The sub-mesh index clamped to the geometry's last one; -1 when it has none, so callers skip it.
int ClampedSubMeshIndex(const MeshGeometryData& geometry, int subMesh);
// The draw range of a sub-mesh, as triangles where emulated quads or tessellated strips need it.
DrawBuffersRange SubMeshDrawRange(const SubMesh& subMesh, bool tessellation);

namespace DrawUtil
{
// A mesh node's draw callback and its clean-up.
void DrawMeshRawFromNodeQueue(const RenderNodeQueue& queue, int nodeIndex, const ChannelAssigns& channels, int subMesh);
void CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, int nodeIndex);
} // namespace DrawUtil
