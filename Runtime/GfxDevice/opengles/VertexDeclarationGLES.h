#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class ChannelAssigns;

// The OpenGL ES form of a vertex layout: the layout itself, read when a draw sets its attributes.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& layout)
        : channels(layout)
    {
    }
    VertexChannelsInfo channels;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// The device's default stream of a kind for vertexCount vertices (the real device's by default).
typedef VertexStreamSource (*DefaultVertexStreamProvider)(GfxDefaultVertexBufferType type, unsigned vertexCount);

// Sets every attribute array a draw needs: each component the program uses is fed from its
// channel's stream (or the default stream for a channel on the stream past the last), and every
// location from 1 up that nothing fed is disabled.
void SetVertexStateGLES(const ChannelAssigns& channels, const VertexDeclarationGLES& declaration,
    const VertexStreamSource* streams, int baseVertex, int streamCount, unsigned vertexCount,
    DefaultVertexStreamProvider defaultStreams = nullptr);
