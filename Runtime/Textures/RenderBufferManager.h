#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <list>
#include <set>

class RenderTexture;

enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2
};

// Temporary render textures for a few draw calls at a time: a released texture waits in a free
// list and goes to the next request with the same properties, so steady frames create none; the
// player loop ages the list once a frame and destroys what waited too long.
class RenderBufferManager
{
public:
    enum
    {
        kRBCubemap = 1,
        kRBContentsNotNeeded = 2,
        kRBMarkDepthSurface = 4
    };

    ~RenderBufferManager();

    // Null for a bad anti-aliasing value, a cube that is not square and a power of two, or a
    // viewport-relative size (0 or -n) without a camera rendering.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
        unsigned flags, RenderTextureReadWrite readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Destroys the free textures released more than maxAge calls ago.
    void GarbageCollect(int maxAge);
    void Cleanup();

    static void InitRenderBufferManager();
    static void CleanupRenderBufferManager();

private:
    struct FreeEntry
    {
        int frame;
        int instanceID;
    };
    std::list<FreeEntry> m_FreeTextures;
    std::set<int> m_TakenTextures;
    int m_CreatedCount = 0;
    int m_CurrentFrame = 0;
};

RenderBufferManager& GetRenderBufferManager();
RenderBufferManager* GetRenderBufferManagerPtr();
