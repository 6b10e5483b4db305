#pragma once

#include "Runtime/GfxDevice/GPUSkinPoseBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

#include <cstdint>

// The records a device client hands out at once on the main thread. Each stands for a real device
// object that the render thread makes later and stores into the record; later commands carry the
// record and the render thread uses the real object inside it.

// State records begin with their description, as the real device's states do.
struct ClientDeviceBlendState
{
    GfxBlendState sourceState;
    DeviceBlendState* internalState;
};
struct ClientDeviceDepthState
{
    GfxDepthState sourceState;
    DeviceDepthState* internalState;
};
struct ClientDeviceStencilState
{
    GfxStencilState sourceState;
    DeviceStencilState* internalState;
};
struct ClientDeviceRasterState
{
    GfxRasterState sourceState;
    DeviceRasterState* internalState;
};

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(GfxBufferTarget target)
        : GfxBuffer(target)
        , stagingData(nullptr)
        , stagingOffset(0)
        , stagingSize(0)
        , realBuffer(nullptr)
        , lost(false)
    {
    }

    bool IsLost() const override { return lost; }
    void Reset() override { lost = true; }
    void SetStorage(GfxBufferMode mode, GfxBufferLabel label, unsigned size)
    {
        m_Mode = mode;
        m_Label = label;
        m_Size = size;
        lost = false;
    }

    void* stagingData;
    uint32_t stagingOffset;
    uint32_t stagingSize;
    GfxBuffer* realBuffer;
    bool lost;
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* realDeclaration = nullptr;
    bool created = false;
};

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

struct ClientDeviceRenderSurface : public RenderSurfaceBase
{
    enum UsageState
    {
        kUsageNone = 0,
        kUsageCleared = 1,
        kUsageDrawn = 2,
        kUsageSwitchedAway = 3
    };
    RenderSurfaceBase* internalHandle;
    int32_t usageState;
};

// A GPU skin pose buffer handed out before the render thread has made the real one.
class ThreadedGPUSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const override { return boneCount; }

    int32_t boneCount = 0;
    GPUSkinPoseBuffer* realBuffer = nullptr;
};

// Compute handles point at these, so they stay valid before the render thread has made the real
// objects.
struct ThreadedComputeProgramSlot
{
    ComputeProgramHandle real;
};
struct ThreadedConstantBufferSlot
{
    ConstantBufferHandle real;
    uint32_t size = 0;
};

inline ThreadedGPUSkinPoseBuffer* ClientPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    return static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
}
inline GPUSkinPoseBuffer* RealPoseBuffer(const ThreadedGPUSkinPoseBuffer* buffer)
{
    return buffer != nullptr ? buffer->realBuffer : nullptr;
}
inline ThreadedComputeProgramSlot* ProgramSlot(ComputeProgramHandle handle)
{
    return static_cast<ThreadedComputeProgramSlot*>(handle.object);
}
inline ComputeProgramHandle RealProgram(const ThreadedComputeProgramSlot* slot)
{
    return slot != nullptr ? slot->real : ComputeProgramHandle();
}
inline ThreadedConstantBufferSlot* ConstantBufferSlot(ConstantBufferHandle handle)
{
    return static_cast<ThreadedConstantBufferSlot*>(handle.object);
}
inline ConstantBufferHandle RealConstantBuffer(const ThreadedConstantBufferSlot* slot)
{
    return slot != nullptr ? slot->real : ConstantBufferHandle();
}

// Clears the description, then samples 1 and dimension 2.
void RenderSurfaceBase_Init(RenderSurfaceBase& surface);
ClientDeviceRenderSurface* GfxDeviceClient_AllocRenderSurface(bool colorSurface);
// Also called on the render thread, after the real surface is gone.
void GfxDeviceClient_DeallocRenderSurface(ClientDeviceRenderSurface* surface);

// The real object behind a client record; null stays null.
inline GfxBuffer* RealBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}
inline VertexDeclaration* RealDeclaration(VertexDeclaration* declaration)
{
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->realDeclaration : nullptr;
}
inline RenderSurfaceBase* RealSurface(const RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<const ClientDeviceRenderSurface*>(surface)->internalHandle : nullptr;
}
inline RenderSurfaceHandle RealHandle(const RenderSurfaceBase* surface)
{
    return RenderSurfaceHandle(RealSurface(surface));
}
