#pragma once

#include "Runtime/GfxDevice/opengles/GLESTypes.h"

#include <cstdint>

class ApiGLES;

// When shader writes happened and which barriers are owed. Every resource written by shaders
// carries the counter value at which it was last allowed to be written; a read of a kind needs a
// barrier only when that write is later than the kind's last barrier. Reads only ask for bits;
// one glMemoryBarrier before the next draw or dispatch issues all of them.
class MemoryBarriersGLES
{
public:
    enum : uint32_t
    {
        // Every kind except command, pixel buffer, texture update and buffer update.
        kDefaultMask = 0x3C2F,
        // What a dispatch waits for: storage, atomic counters, transform feedback, images,
        // texture fetches and uniforms.
        kDispatchMask = 0x382C,
        kDrawIndirectMask = 0x3C6F
    };

    MemoryBarriersGLES() { Reset(); }
    void Reset();

    uint64_t GetCounter() const { return m_Counter; }
    uint64_t GetLastBarrierTime(gl::MemoryBarrierType type) const { return m_LastBarrier[type]; }
    uint32_t GetPendingBits() const { return m_Pending; }
    uint32_t GetMask() const { return m_Mask; }

    // Asks for the kind's barrier before the next draw when a write at `time` is not yet ordered.
    void BeforeDraw(uint64_t time, gl::MemoryBarrierType type);
    // Issues the kind's barrier now when a write at `time` is not yet ordered.
    void Immediate(ApiGLES& api, uint64_t time, gl::MemoryBarrierType type);
    void SetMask(uint32_t mask) { m_Mask = mask; }
    // Issues the pending bits the mask allows; bits outside it stay pending.
    void Flush(ApiGLES& api);

private:
    uint64_t m_Counter;
    uint64_t m_LastBarrier[gl::kMemoryBarrierTypeCount];
    uint32_t m_Pending;
    uint32_t m_Mask;
};
