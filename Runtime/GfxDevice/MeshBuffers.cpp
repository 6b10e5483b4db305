#include "Runtime/GfxDevice/MeshBuffers.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

void AddDefaultStreamsToMeshBuffers(
    GfxDevice& device, MeshBuffers& buffers, unsigned vertexCount, unsigned neededChannels, unsigned availableChannels)
{
    const unsigned missing = neededChannels & ~availableChannels & GetGraphicsCaps().supportedShaderChannelMask;
    const unsigned upRightChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
    const unsigned blackWhiteChannels = (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0)
        | (1u << kShaderChannelTexCoord1) | (1u << kShaderChannelTexCoord2) | (1u << kShaderChannelTexCoord3);
    if ((missing & upRightChannels) != 0 && buffers.vertexStreamCount < MeshBuffers::kMaxStreams)
        buffers.vertexStreams[buffers.vertexStreamCount++]
            = device.GetDefaultVertexBuffer(kDefaultVertexBufferUpRight, vertexCount);
    if ((missing & blackWhiteChannels) != 0 && buffers.vertexStreamCount < MeshBuffers::kMaxStreams)
        buffers.vertexStreams[buffers.vertexStreamCount++]
            = device.GetDefaultVertexBuffer(kDefaultVertexBufferBlackWhite, vertexCount);
}
