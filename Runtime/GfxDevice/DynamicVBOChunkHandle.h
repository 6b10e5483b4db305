#pragma once

#include <cstdint>

// A caller's ticket for one chunk of the dynamic vertex buffer, valid for the frame it carries.
struct DynamicVBOChunkHandle
{
    enum : uint32_t
    {
        kInvalidChunkID = 0xFFFFFFFFu,
        kRenderThreadBit = 0x80000000u,
        kFrameMask = 0x7FFFFFFFu
    };

    void* vertexData = nullptr;
    void* indexData = nullptr;
    uint32_t id = kInvalidChunkID;
    // Top bit: made on the render thread; low 31 bits: the frame index.
    uint32_t frame = 0;

    void Reset() { *this = DynamicVBOChunkHandle(); }
    bool IsRenderThread() const { return (frame & kRenderThreadBit) != 0; }
    uint32_t GetFrame() const { return frame & kFrameMask; }
};
