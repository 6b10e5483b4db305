#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsInfo& layout)
{
    return VELTO_NEW(VertexDeclarationGLES, kMemGfxDevice)(layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    VELTO_DELETE(declaration, kMemGfxDevice);
}

namespace
{
VertexStreamSource RealDeviceDefaultStream(GfxDefaultVertexBufferType type, unsigned vertexCount)
{
    return GetRealGfxDevice().GetDefaultVertexBuffer(type, vertexCount);
}

// The attribute location and kind of a component; false for the unnamed texture coordinate.
bool AttributeOfComponent(int component, unsigned& location, gl::VertexArrayAttribKind& kind)
{
    if (component == kVertexCompTexCoord)
        return false;
    if (component < kVertexCompTexCoord)
    {
        location = static_cast<unsigned>(component);
        kind = component == kVertexCompColor ? gl::kVertexArrayAttribNormalized : gl::kVertexArrayAttribSNorm;
    }
    else if (component < kVertexCompAttrib0)
    {
        location = static_cast<unsigned>(component - 1);
        kind = gl::kVertexArrayAttribSNorm;
    }
    else
    {
        location = static_cast<unsigned>(component - kVertexCompAttrib0);
        kind = gl::kVertexArrayAttribNormalized;
    }
    return true;
}

unsigned GLBufferOf(GfxBuffer* buffer)
{
    const DataBufferGLES* storage = static_cast<DrawBufferGLES*>(buffer)->GetStorage();
    return storage != nullptr ? storage->GetBuffer() : 0;
}
} // namespace

void SetVertexStateGLES(const ChannelAssigns& channels, const VertexDeclarationGLES& declaration,
    const VertexStreamSource* streams, int baseVertex, int streamCount, unsigned vertexCount,
    DefaultVertexStreamProvider defaultStreams)
{
    if (defaultStreams == nullptr)
        defaultStreams = RealDeviceDefaultStream;
    const int maxAttributes = GetGraphicsCaps().gles.maxVertexAttributes;
    const uint32_t used = channels.GetTargetMap();
    uint32_t fed = 0;
    for (int component = 0; component < kVertexCompCount && (used >> component) != 0; ++component)
    {
        if ((used & (1u << component)) == 0)
            continue;
        const ShaderChannel source = channels.GetSourceForTarget(static_cast<VertexComponent>(component));
        if (source < 0 || source >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = declaration.channels.channels[source];
        if (info.dimension == 0 || info.stream > streamCount)
            continue;
        VertexStreamSource stream;
        if (info.stream == streamCount)
        {
            if (vertexCount == 0)
                continue;
            const bool upRight = source == kShaderChannelNormal || source == kShaderChannelTangent;
            stream
                = defaultStreams(upRight ? kDefaultVertexBufferUpRight : kDefaultVertexBufferBlackWhite, vertexCount);
        }
        else
            stream = streams[info.stream];
        if (stream.buffer == nullptr)
            continue;

        unsigned location = 0;
        gl::VertexArrayAttribKind kind = gl::kVertexArrayAttribSNorm;
        if (!AttributeOfComponent(component, location, kind))
        {
            printf_console("Warning: unspecified texcoord bound\n");
            continue;
        }
        if (static_cast<int>(location) >= maxAttributes)
        {
            printf_console("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        // 32-bit integers stay integers; colour bytes always carry four components.
        if (info.format == 4)
            kind = gl::kVertexArrayAttribInteger;
        const int components = info.format == kVertexFormatColor ? 4 : info.dimension;
        fed |= 1u << location;
        const uintptr_t offset
            = info.offset + static_cast<uintptr_t>(stream.stride) * static_cast<uintptr_t>(baseVertex);
        gGL->EnableVertexArrayAttrib(location, GLBufferOf(stream.buffer), kind, components, info.format,
            static_cast<int>(stream.stride), reinterpret_cast<const void*>(offset));
    }
    for (int location = 1; location < maxAttributes; ++location)
    {
        if ((fed & (1u << location)) == 0)
            gGL->DisableVertexArrayAttrib(static_cast<unsigned>(location));
    }
}
