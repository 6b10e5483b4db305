#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/Core/Platform/PlatformTime.h"

#include <algorithm>
#include <cstring>

int GetPrimitiveCount(int count, GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return count / 3;
    case kPrimitiveTriangleStrip:
        return count - 2;
    case kPrimitiveQuads:
        return (count / 4) * 2;
    case kPrimitiveLines:
        return count / 2;
    case kPrimitiveLineStrip:
        return count - 1;
    case kPrimitivePoints:
        return count;
    default:
        return 0;
    }
}

void GfxDeviceStats::StateStats::Reset()
{
    memset(this, 0, sizeof(*this));
}

void GfxDeviceStats::DrawStats::Reset()
{
    memset(this, 0, sizeof(*this));
}

void GfxDeviceStats::ClientStats::Reset()
{
    memset(this, 0, sizeof(*this));
}

GfxDeviceStats::GfxDeviceStats()
    : m_ScreenWidth(0)
    , m_ScreenHeight(0)
    , m_ScreenBytesPerPixel {}
    , m_ScreenSamples(0)
    , m_ScreenBytes(0)
    , m_Reserved(0)
    , m_FrameBeginTime(0)
    , m_ClientFrameTime(0)
    , m_RenderFrameTime(0)
    , m_StatsEnabled(false)
{
    m_State.Reset();
    m_Draw.Reset();
    m_Client.Reset();
    memset(m_Records, 0, sizeof(m_Records));
    // Not through the virtual: a derived block is not constructed yet.
    GfxDeviceStats::SetScreenParams(64, 64, 4, 4, 4, 0);
}

void GfxDeviceStats::SetScreenParams(int width, int height, int bytesA, int bytesB, int bytesC, int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (bytesB >= 0)
        m_ScreenBytesPerPixel[0] = bytesB;
    if (bytesA >= 0)
        m_ScreenBytesPerPixel[1] = bytesA;
    if (bytesC >= 0)
        m_ScreenBytesPerPixel[2] = bytesC;
    if (samples >= 0)
        m_ScreenSamples = samples;
    RecomputeScreenBytes();
}

void GfxDeviceStats::RecomputeScreenBytes()
{
    const int samples = std::max(m_ScreenSamples, 1);
    m_ScreenBytes = m_ScreenWidth * m_ScreenHeight
        * (m_ScreenBytesPerPixel[0] + (m_ScreenBytesPerPixel[1] + m_ScreenBytesPerPixel[2]) * samples);
}

void GfxDeviceStats::ResetFrame()
{
    m_State.Reset();
    m_Draw.Reset();
    m_Client.Reset();
    memset(m_Records, 0, sizeof(m_Records));
}

void GfxDeviceStats::ResetClientStats()
{
    m_Client.Reset();
    m_ClientFrameTime = 0;
}

void GfxDeviceStats::BeginFrameStats()
{
    m_StatsEnabled = true;
    m_FrameBeginTime = GetTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameStats()
{
    m_StatsEnabled = false;
    m_ClientFrameTime += static_cast<float>(GetTimeSinceStartup() - m_FrameBeginTime);
}

void GfxDeviceStats::EndRenderFrameStats()
{
    m_StatsEnabled = false;
    m_RenderFrameTime += static_cast<float>(GetTimeSinceStartup() - m_FrameBeginTime);
}

void GfxDeviceStats::CopyAllDrawStats(const GfxDeviceStats& other)
{
    m_Draw = other.m_Draw;
    m_State = other.m_State;
    m_RenderFrameTime = other.m_RenderFrameTime;
    memcpy(m_Records, other.m_Records, sizeof(m_Records));
}

void GfxDeviceStats::CopyClientStats(const GfxDeviceStats& other)
{
    m_Client = other.m_Client;
    m_ClientFrameTime = other.m_ClientFrameTime;
}

void GfxDeviceStats::AddDrawCall(int primitives, int vertices)
{
    if (!m_StatsEnabled)
        return;
    ++m_Draw.calls;
    m_Draw.triangles += primitives;
    m_Draw.trianglesSent += primitives;
    m_Draw.vertices += vertices;
}

void GfxDeviceStats::AddDynamicBatch(int meshes, int primitives, int vertices, int64_t nanoseconds)
{
    if (!m_StatsEnabled)
        return;
    ++m_Draw.dynamicBatches;
    m_Draw.dynamicBatchedMeshes += meshes;
    m_Draw.dynamicBatchedTriangles += primitives;
    m_Draw.dynamicBatchedVertices += vertices;
    m_Draw.accumulators[1] += nanoseconds;
}

void GfxDeviceStats::AddStaticBatch(int meshes, int primitives, int vertices)
{
    if (!m_StatsEnabled)
        return;
    ++m_Draw.staticBatches;
    m_Draw.staticBatchedMeshes += meshes;
    m_Draw.staticBatchedTriangles += primitives;
    m_Draw.staticBatchedVertices += vertices;
}
