#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstring>

// How a program's values reach the device: a client prepares them from the sheet itself, a device
// takes them prepared.
enum ShaderPathGLES
{
    kShadersThroughClient,
    kShadersPrepared
};

// One GLSL program and one triangle of positions, made through the device they are drawn with, so
// a threaded client makes them on its render thread.
class TriangleDrawGLES
{
public:
    TriangleDrawGLES(GfxDevice& device, const char* source, const float (&triangle)[9])
        : m_Device(device)
    {
        const size_t length = strlen(source);
        dynamic_array<uint8_t, 1> bytes(kMemTempAlloc);
        bytes.resize_uninitialized(length);
        memcpy(bytes.data(), source, length);
        m_Program = device.CreateGpuProgram(kShaderGpuProgramGLES, bytes, m_Output);
        m_Buffer = device.CreateVertexBuffer();
        device.UpdateBuffer(m_Buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(triangle), triangle, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
        m_Declaration = device.GetVertexDeclaration(layout);
    }
    ~TriangleDrawGLES()
    {
        m_Device.DeleteBuffer(m_Buffer);
        m_Device.DestroyGpuProgram(m_Program);
    }
    TriangleDrawGLES(const TriangleDrawGLES&) = delete;
    TriangleDrawGLES& operator=(const TriangleDrawGLES&) = delete;

    bool IsReady() const { return m_Program != nullptr; }
    VertexDeclaration* GetDeclaration() const { return m_Declaration; }
    const ChannelAssigns& GetChannels() const { return *m_Output.GetChannelAssigns(); }

    // Makes the program current with the sheet's values (and the device's built-in ones).
    void Bind(ShaderPathGLES path, const ShaderPropertySheet& sheet)
    {
        GpuProgram* programs[kShaderTypeCount] = { nullptr, m_Program };
        const GpuProgramParameters* params[kShaderTypeCount] = { nullptr, m_Output.GetParams() };
        if (path == kShadersThroughClient)
        {
            static_cast<GfxDeviceClient&>(m_Device).SetShaders(programs, params, &sheet, nullptr);
            return;
        }
        m_Prepared.resize_uninitialized(0);
        params[1]->PrepareValues(&sheet, nullptr, m_Prepared);
        const uint8_t* values[kShaderTypeCount] = { nullptr, m_Prepared.data() };
        static_cast<GfxThreadableDevice&>(m_Device).SetShadersThreadable(programs, params, values);
    }
    // Binds, then draws the triangle.
    void Draw(ShaderPathGLES path, const ShaderPropertySheet& sheet)
    {
        Bind(path, sheet);
        const VertexStreamSource stream = { m_Buffer, 12 };
        DrawBuffersRange range = {};
        range.topology = kPrimitiveTriangles;
        range.vertexCount = 3;
        range.instanceCount = 1;
        m_Device.DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, GetChannels());
    }

private:
    GfxDevice& m_Device;
    CreateGpuProgramOutput m_Output;
    GpuProgram* m_Program = nullptr;
    GfxBuffer* m_Buffer = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    GpuParameterBuffer m_Prepared { kMemTempAlloc };
};
