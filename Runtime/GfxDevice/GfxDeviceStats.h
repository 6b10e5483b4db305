#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// Primitives drawn from n indices (or vertices) of a topology; integer division throughout.
int GetPrimitiveCount(int count, GfxPrimitiveType topology);

// The rendering counters of one frame. Counting happens only while the frame's statistics are
// open (the enabled flag), except the shader-pass set-ups.
class GfxDeviceStats
{
public:
    struct StateStats
    {
        int32_t renderTexture;
        int32_t other[4];
        void Reset();
    };

    struct DrawStats
    {
        int32_t batches;
        int32_t calls;
        int32_t triangles;
        int32_t trianglesSent;
        int32_t vertices;
        int32_t dynamicBatches;
        int32_t dynamicBatchedMeshes;
        int32_t dynamicBatchedTriangles;
        int32_t dynamicBatchedVertices;
        int32_t staticBatches;
        int32_t staticBatchedMeshes;
        int32_t staticBatchedTriangles;
        int32_t staticBatchedVertices;
        int32_t setPassCalls;
        int64_t accumulators[3]; // [1]: nanoseconds spent in dynamic batching
        void Reset();
    };

    // Counted where the frame is recorded (the main thread, threaded or not).
    struct ClientStats
    {
        // Shadow-caster parts drawn into shadow maps, once per cascade or cube face they fall in.
        int32_t shadowCasters;
        int64_t values[2];
        void Reset();
    };

    struct Record
    {
        uint8_t bytes[16];
    };

    GfxDeviceStats();

    // Width and height always; A, B, C and samples only when not negative. Memory is
    // width × height × (B + (A + C) × max(samples, 1)).
    virtual void SetScreenParams(int width, int height, int bytesA, int bytesB, int bytesC, int samples);
    virtual void AccumulateUsedTextureUsage() { }

    void ResetFrame();
    void ResetClientStats();
    void BeginFrameStats();
    void EndClientFrameStats();
    void EndRenderFrameStats();
    void CopyAllDrawStats(const GfxDeviceStats& other);
    void CopyClientStats(const GfxDeviceStats& other);

    // The counting operations; each tests the enabled flag first.
    void AddDrawCall(int primitives, int vertices);
    void AddBatch()
    {
        if (m_StatsEnabled)
            ++m_Draw.batches;
    }
    void AddDynamicBatch(int meshes, int primitives, int vertices, int64_t nanoseconds);
    void AddStaticBatch(int meshes, int primitives, int vertices);
    void AddSetPass() { ++m_Draw.setPassCalls; }
    void AddShadowCasters(int parts)
    {
        if (m_StatsEnabled)
            m_Client.shadowCasters += parts;
    }
    void AddRenderTextureChange()
    {
        if (m_StatsEnabled)
            ++m_State.renderTexture;
    }

    const DrawStats& GetDrawStats() const { return m_Draw; }
    const StateStats& GetStateStats() const { return m_State; }
    const ClientStats& GetClientStats() const { return m_Client; }
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    bool IsEnabled() const { return m_StatsEnabled; }
    float GetClientFrameTime() const { return m_ClientFrameTime; }
    float GetRenderFrameTime() const { return m_RenderFrameTime; }

private:
    void RecomputeScreenBytes();

    StateStats m_State;
    DrawStats m_Draw;
    ClientStats m_Client;
    int32_t m_ScreenWidth;
    int32_t m_ScreenHeight;
    // Stored in the order B, A, C.
    int32_t m_ScreenBytesPerPixel[3];
    int32_t m_ScreenSamples;
    int32_t m_ScreenBytes;
    int64_t m_Reserved;
    Record m_Records[4];
    double m_FrameBeginTime;
    float m_ClientFrameTime;
    float m_RenderFrameTime;
    bool m_StatsEnabled;
};
