#include "Runtime/GfxDevice/MeshBuffers.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
unsigned MissingAlwaysFed(unsigned neededChannels, unsigned availableChannels)
{
    return neededChannels & ~availableChannels & static_cast<unsigned>(GetGraphicsCaps().vertexFormatMask);
}

// The kinds in the order the missing channels first need them.
int DefaultKindsInOrder(unsigned missing, GfxDefaultVertexBufferType* kinds)
{
    int count = 0;
    bool seen[kDefaultVertexBufferCount] = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((missing & (1u << channel)) == 0 || channel == kShaderChannelVertex)
            continue;
        const GfxDefaultVertexBufferType kind = GetDefaultStreamElement(channel).kind;
        if (seen[kind])
            continue;
        seen[kind] = true;
        kinds[count++] = kind;
    }
    return count;
}
} // namespace

DefaultStreamElement GetDefaultStreamElement(int channel)
{
    switch (channel)
    {
    case kShaderChannelNormal:
        return { kDefaultVertexBufferUpRight, 0 };
    case kShaderChannelTangent:
        return { kDefaultVertexBufferUpRight, 4 };
    case kShaderChannelColor:
        return { kDefaultVertexBufferBlackWhite, 0 };
    default:
        return { kDefaultVertexBufferBlackWhite, 4 };
    }
}

int CountDefaultStreams(unsigned neededChannels, unsigned availableChannels)
{
    GfxDefaultVertexBufferType kinds[kDefaultVertexBufferCount];
    return DefaultKindsInOrder(MissingAlwaysFed(neededChannels, availableChannels), kinds);
}

void AddDefaultStreamsToMeshBuffers(
    GfxDevice& device, MeshBuffers& buffers, unsigned vertexCount, unsigned neededChannels, unsigned availableChannels)
{
    GfxDefaultVertexBufferType kinds[kDefaultVertexBufferCount];
    const int count = DefaultKindsInOrder(MissingAlwaysFed(neededChannels, availableChannels), kinds);
    for (int i = 0; i < count && buffers.vertexStreamCount < MeshBuffers::kMaxStreams; ++i)
    {
        const VertexStreamSource source = device.GetDefaultVertexBuffer(kinds[i], vertexCount);
        if (source.buffer != nullptr)
            buffers.vertexStreams[buffers.vertexStreamCount++] = source;
    }
}

bool StreamsFit(const MeshBuffers& buffers, int extraStreams)
{
    return buffers.vertexStreamCount + extraStreams <= MeshBuffers::kMaxStreams;
}
