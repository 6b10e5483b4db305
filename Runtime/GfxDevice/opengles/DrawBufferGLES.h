#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"

#include <cstdint>

// A vertex or index buffer of the device, kept in a GL buffer from the manager. Writes never wait
// for the GPU: storage it may still read is released and replaced.
class DrawBufferGLES : public GfxBuffer
{
public:
    explicit DrawBufferGLES(GfxBufferTarget target);
    ~DrawBufferGLES() override;

    // A whole update of size bytes; a new mode takes new storage.
    void Update(GfxBufferMode mode, GfxBufferLabel label, uint32_t size, const void* data);
    // Where the caller writes size bytes (0: up to the end) at offset, or null when the mode
    // allows no mapped write.
    void* BeginWrite(uint32_t offset, uint32_t size);
    void EndWrite(uint32_t written);
    void EnsureBuffer(int size);

    DataBufferGLES* GetStorage() const { return m_Storage; }
    DataBufferGLES::BufferUsage GetUsage() const { return m_Usage; }

private:
    void SetMode(GfxBufferMode mode);
    void ReleaseStorage();

    DataBufferGLES* m_Storage;
    DataBufferGLES::BufferUsage m_Usage;
    dynamic_array<uint8_t> m_Staging;
    bool m_Mapped;
    uint32_t m_WriteOffset;
};
