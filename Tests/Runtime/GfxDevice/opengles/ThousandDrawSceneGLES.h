#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstring>

// The 1,000-draw frame of the OpenGL ES device: one small triangle per draw, each moved and tinted
// by its own property values. Its resources are made through the device it is drawn with, so a
// threaded client makes them on its render thread.
class ThousandDrawSceneGLES
{
public:
    static constexpr int kDraws = 1000;

    // How the frame hands its program and values over: a client prepares them from the sheet
    // itself, a device takes them prepared.
    enum ShaderPath
    {
        kThroughClient,
        kPrepared
    };

    explicit ThousandDrawSceneGLES(GfxDevice& device)
        : m_Device(device)
    {
        static const char kSource[] = "#ifdef VERTEX\n"
                                      "attribute vec4 _glesVertex;\n"
                                      "uniform highp vec4 _Offset;\n"
                                      "void main() { gl_Position = _glesVertex + _Offset; }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n"
                                      "uniform lowp vec4 _Tint;\n"
                                      "void main() { gl_FragColor = _Tint; }\n"
                                      "#endif\n";
        static const float kTriangle[] = { -0.05f, -0.05f, 0, 0, 0.05f, 0, 0.05f, -0.05f, 0 };
        dynamic_array<uint8_t, 1> source(kMemTempAlloc);
        source.resize_uninitialized(sizeof(kSource) - 1);
        memcpy(source.data(), kSource, sizeof(kSource) - 1);
        m_Program = device.CreateGpuProgram(kShaderGpuProgramGLES, source, m_Output);
        m_Buffer = device.CreateVertexBuffer();
        device.UpdateBuffer(m_Buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(kTriangle), kTriangle, 0);
        VertexChannelsInfo layout;
        layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
        m_Declaration = device.GetVertexDeclaration(layout);
    }
    ~ThousandDrawSceneGLES()
    {
        m_Device.DeleteBuffer(m_Buffer);
        m_Device.DestroyGpuProgram(m_Program);
    }
    ThousandDrawSceneGLES(const ThousandDrawSceneGLES&) = delete;
    ThousandDrawSceneGLES& operator=(const ThousandDrawSceneGLES&) = delete;

    bool IsReady() const { return m_Program != nullptr; }

    // BeginFrame to EndFrame over the whole screen of the given size.
    void Draw(ShaderPath path, int width, int height)
    {
        const VertexStreamSource stream = { m_Buffer, 12 };
        DrawBuffersRange range = {};
        range.topology = kPrimitiveTriangles;
        range.vertexCount = 3;
        range.instanceCount = 1;
        GpuProgram* programs[kShaderTypeCount] = { nullptr, m_Program };
        const GpuProgramParameters* params[kShaderTypeCount] = { nullptr, m_Output.GetParams() };
        m_Device.BeginFrame();
        m_Device.SetViewport(RectT<int>(0, 0, width, height));
        m_Device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        for (int draw = 0; draw < kDraws; ++draw)
        {
            m_Sheet.SetVector(
                m_OffsetName, Vector4f(float(draw % 40) / 20.0f - 0.95f, float(draw / 40) / 13.0f - 0.95f, 0, 0));
            m_Sheet.SetVector(
                m_TintName, Vector4f(float(draw % 7) / 6.0f, float(draw % 11) / 10.0f, float(draw % 5) / 4.0f, 1));
            if (path == kThroughClient)
                static_cast<GfxDeviceClient&>(m_Device).SetShaders(programs, params, &m_Sheet, nullptr);
            else
            {
                m_Prepared.resize_uninitialized(0);
                params[1]->PrepareValues(&m_Sheet, nullptr, m_Prepared);
                const uint8_t* values[kShaderTypeCount] = { nullptr, m_Prepared.data() };
                static_cast<GfxThreadableDevice&>(m_Device).SetShadersThreadable(programs, params, values);
            }
            m_Device.DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, *m_Output.GetChannelAssigns());
        }
        m_Device.EndFrame();
    }

private:
    GfxDevice& m_Device;
    CreateGpuProgramOutput m_Output;
    GpuProgram* m_Program = nullptr;
    GfxBuffer* m_Buffer = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    ShaderPropertySheet m_Sheet;
    GpuParameterBuffer m_Prepared { kMemTempAlloc };
    const RavidoDev::FastPropertyName m_OffsetName { "_Offset" };
    const RavidoDev::FastPropertyName m_TintName { "_Tint" };
};
