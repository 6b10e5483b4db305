#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class DataBufferGLES;

// The uniform-buffer contents of the device: a CPU copy per constant buffer a shader declares, a GL
// buffer from the manager for each, and the binding index each one has now. A buffer is known by
// its name and size; its index is the handle of the other operations.
class ConstantBuffersGLES
{
public:
    struct ConstBuffer
    {
        uint8_t* data;
        DataBufferGLES* gpuBuffer;
        int16_t bindIndex;
        uint8_t dirty;
    };

    ConstantBuffersGLES();
    ~ConstantBuffersGLES();
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    // Registers a buffer (nothing when it exists). The key holds the name in 16 bits and the size
    // in 16 more: a name or size that does not fit is refused with an error and false.
    bool SetCBInfo(int id, int size);
    int FindAndBindCB(int id, int bindIndex, int size);
    void ResetBinds();
    void SetCBConstant(int index, int offset, const void* source, int size);
    // Before a draw: uploads the dirty copies (into fresh GPU buffers where the old one may still
    // be read) and binds every bound buffer.
    void UpdateBuffers();
    // After a draw: the bound GPU buffers are used by this frame.
    void RecordRender();
    void Clear();

    size_t GetCount() const { return m_Keys.size(); }
    const ConstBuffer& GetBuffer(int index) const { return m_Buffers[index]; }

private:
    dynamic_array<uint32_t> m_Keys;
    dynamic_array<ConstBuffer> m_Buffers;
};
