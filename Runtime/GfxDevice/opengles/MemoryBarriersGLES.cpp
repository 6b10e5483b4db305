#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

void MemoryBarriersGLES::Reset()
{
    m_Counter = 1;
    for (uint64_t& time : m_LastBarrier)
        time = 0;
    m_Pending = 0;
    m_Mask = kDefaultMask;
}

void MemoryBarriersGLES::BeforeDraw(uint64_t time, gl::MemoryBarrierType type)
{
    if (m_LastBarrier[type] >= time)
        return;
    m_Pending |= TranslateGLES::MemoryBarrierBits(type);
}

void MemoryBarriersGLES::Immediate(ApiGLES& api, uint64_t time, gl::MemoryBarrierType type)
{
    if (m_LastBarrier[type] >= time)
        return;
    const uint32_t bit = TranslateGLES::MemoryBarrierBits(type);
    // Devices without shader writes have nothing to order.
    if (api.glMemoryBarrier != nullptr)
        api.glMemoryBarrier(bit);
    m_LastBarrier[type] = m_Counter;
    ++m_Counter;
    m_Pending &= ~bit;
}

void MemoryBarriersGLES::Flush(ApiGLES& api)
{
    if (m_Pending == 0)
        return;
    const uint32_t issued = m_Pending & m_Mask;
    if (issued != 0 && api.glMemoryBarrier != nullptr)
        api.glMemoryBarrier(issued);
    for (int type = 0; type < gl::kMemoryBarrierTypeCount; ++type)
    {
        const uint32_t bit = TranslateGLES::MemoryBarrierBits(static_cast<gl::MemoryBarrierType>(type));
        if (issued & bit)
        {
            m_LastBarrier[type] = m_Counter;
            m_Pending &= ~bit;
        }
    }
    ++m_Counter;
    m_Mask = kDefaultMask;
}
