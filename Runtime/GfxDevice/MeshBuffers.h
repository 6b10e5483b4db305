#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class VertexDeclaration;

// The buffers of one mesh draw: vertex streams, index buffer and declaration. The mesh layer fills
// it from its meshes; the device adds the default streams.
struct MeshBuffers
{
    enum
    {
        kMaxStreams = 4
    };
    VertexStreamSource vertexStreams[kMaxStreams] = {};
    int vertexStreamCount = 0;
    GfxBuffer* indexBuffer = nullptr;
    VertexDeclaration* vertexDecl = nullptr;
};

// Where a default stream feeds a channel: the kind of default vertex buffer and the element's
// offset in its 8-byte vertex.
struct DefaultStreamElement
{
    GfxDefaultVertexBufferType kind;
    int offset;
};
DefaultStreamElement GetDefaultStreamElement(int channel);

// The number of default streams AddDefaultStreamsToMeshBuffers would add.
int CountDefaultStreams(unsigned neededChannels, unsigned availableChannels);
// For each channel needed, missing and in the device's always-fed set, in channel order, appends
// the default stream of its kind the first time that kind is met (a colour before a tangent).
void AddDefaultStreamsToMeshBuffers(
    GfxDevice& device, MeshBuffers& buffers, unsigned vertexCount, unsigned neededChannels, unsigned availableChannels);
// Whether extra streams (a second mesh's and the default streams) all fit beside those already
// there: a draw adds them all or none.
bool StreamsFit(const MeshBuffers& buffers, int extraStreams);
