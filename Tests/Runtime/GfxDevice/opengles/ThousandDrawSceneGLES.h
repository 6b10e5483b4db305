#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/opengles/TriangleDrawGLES.h"

// The 1,000-draw frame of the OpenGL ES device: one small triangle per draw, each moved and tinted
// by its own property values. Its resources are made through the device it is drawn with, so a
// threaded client makes them on its render thread.
class ThousandDrawSceneGLES
{
public:
    static constexpr int kDraws = 1000;

    typedef ShaderPathGLES ShaderPath;
    static constexpr ShaderPath kThroughClient = kShadersThroughClient;
    static constexpr ShaderPath kPrepared = kShadersPrepared;

    explicit ThousandDrawSceneGLES(GfxDevice& device)
        : m_Device(device)
        , m_Triangle(device, kSource, kTriangle)
    {
    }

    bool IsReady() const { return m_Triangle.IsReady(); }

    // BeginFrame to EndFrame over the whole screen of the given size.
    void Draw(ShaderPath path, int width, int height)
    {
        m_Device.BeginFrame();
        m_Device.SetViewport(RectT<int>(0, 0, width, height));
        m_Device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        for (int draw = 0; draw < kDraws; ++draw)
        {
            m_Sheet.SetVector(
                m_OffsetName, Vector4f(float(draw % 40) / 20.0f - 0.95f, float(draw / 40) / 13.0f - 0.95f, 0, 0));
            m_Sheet.SetVector(
                m_TintName, Vector4f(float(draw % 7) / 6.0f, float(draw % 11) / 10.0f, float(draw % 5) / 4.0f, 1));
            m_Triangle.Draw(path, m_Sheet);
        }
        m_Device.EndFrame();
    }

private:
    static constexpr const char* kSource = "#ifdef VERTEX\n"
                                           "attribute vec4 _glesVertex;\n"
                                           "uniform highp vec4 _Offset;\n"
                                           "void main() { gl_Position = _glesVertex + _Offset; }\n"
                                           "#endif\n"
                                           "#ifdef FRAGMENT\n"
                                           "uniform lowp vec4 _Tint;\n"
                                           "void main() { gl_FragColor = _Tint; }\n"
                                           "#endif\n";
    static constexpr float kTriangle[9] = { -0.05f, -0.05f, 0, 0, 0.05f, 0, 0.05f, -0.05f, 0 };

    GfxDevice& m_Device;
    TriangleDrawGLES m_Triangle;
    ShaderPropertySheet m_Sheet;
    const RavidoDev::FastPropertyName m_OffsetName { "_Offset" };
    const RavidoDev::FastPropertyName m_TintName { "_Tint" };
};
