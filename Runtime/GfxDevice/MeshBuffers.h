#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"

class GfxDevice;
class VertexDeclaration;

// The buffers of one mesh draw: vertex streams, index buffer and declaration. The mesh layer fills
// it from its meshes; the device adds the default streams.
struct MeshBuffers
{
    enum
    {
        kMaxStreams = 6
    };
    VertexStreamSource vertexStreams[kMaxStreams] = {};
    int vertexStreamCount = 0;
    GfxBuffer* indexBuffer = nullptr;
    VertexDeclaration* vertexDecl = nullptr;
};

// For each channel needed, supported and missing, appends one stream of the device's default
// vertices: type 1 for NORMAL and TANGENT, type 0 for COLOR and the texture coordinates (one
// stream per type).
void AddDefaultStreamsToMeshBuffers(
    GfxDevice& device, MeshBuffers& buffers, unsigned vertexCount, unsigned neededChannels, unsigned availableChannels);
