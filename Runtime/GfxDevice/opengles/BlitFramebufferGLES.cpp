#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <cstdio>
#include <vector>

namespace gles
{
namespace
{
const char kDefinesES2[] = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
                           "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char kDefinesES3[] = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
                           "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n"
                           "#define SAMPLE_TEXTURE_2D texture\n";
const char kVertexTemplate[]
    = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
      "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
      "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
const char kFragmentTemplate[]
    = "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
      "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
      "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
const char kLinearToSRGB[] = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - "
                             "vec3(0.055), step(vec3(0.003130), c));\n}\n";

std::string Format(const char* format, const char* a, const char* b, const char* c = "", const char* d = "")
{
    const int size = snprintf(nullptr, 0, format, a, b, c, d);
    std::vector<char> text(static_cast<size_t>(size) + 1);
    snprintf(text.data(), text.size(), format, a, b, c, d);
    return std::string(text.data(), static_cast<size_t>(size));
}
} // namespace

void GetBlitShaderSources(GfxDeviceLevelGL level, BlitFramebufferAlphaMode alpha,
    BlitFramebufferColorSpaceConversion conversion, std::string& vertex, std::string& fragment)
{
    const bool es2 = level == kGfxLevelES2;
    const bool es3 = level >= kGfxLevelES3 && level <= kGfxLevelES31AEP;
    const char* version = es2 ? "" : (es3 ? "#version 300 es" : "#version 150");
    const char* defines = es2 ? kDefinesES2 : kDefinesES3;
    const bool srgb = conversion == kBlitLinearToSRGB;
    const char* color = srgb
        ? (alpha == kBlitAlphaOpaque ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(LinearToSRGB(c.rgb), c.a)")
        : (alpha == kBlitAlphaOpaque ? "vec4(c.rgb, 1.0)" : "c");
    vertex = Format(kVertexTemplate, version, defines);
    fragment = Format(kFragmentTemplate, version, defines, srgb ? kLinearToSRGB : "", color);
}

bool InitializeBlitFramebuffer(
    BlitFramebufferDrawQuad& quad, BlitFramebufferAlphaMode alpha, BlitFramebufferColorSpaceConversion conversion)
{
    if (quad.program != 0)
        return true;
    ApiGLES& api = *gGL;
    std::string vertexText;
    std::string fragmentText;
    GetBlitShaderSources(GetGraphicsCaps().gles.featureLevel, alpha, conversion, vertexText, fragmentText);
    unsigned vertex = api.CreateShader(gl::kVertexShaderStage, vertexText.c_str());
    unsigned fragment = api.CreateShader(gl::kFragmentShaderStage, fragmentText.c_str());
    if (api.CheckShader(vertex, true) && api.CheckShader(fragment, true))
    {
        quad.program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
        api.glBindAttribLocation(quad.program, 0, "vertex");
        api.LinkProgram(quad.program);
        if (!api.CheckProgram(quad.program))
            quad.program = 0;
    }
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);
    if (quad.program != 0)
    {
        quad.textureLocation = api.glGetUniformLocation(quad.program, "tex");
        quad.uvOffsetAndScaleLocation = api.glGetUniformLocation(quad.program, "uvOffsetAndScale");
        // One triangle over the whole viewport, as (x, y, u, v).
        const float vertices[] = { -1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0 };
        const uint16_t indices[] = { 0, 1, 2 };
        quad.vertexBuffer = api.CreateBuffer(gl::kArrayBuffer, sizeof(vertices), vertices, GL_STATIC_DRAW);
        quad.indexBuffer = api.CreateBuffer(gl::kElementArrayBuffer, sizeof(indices), indices, GL_STATIC_DRAW);
    }
    if (g_DeviceStateGLES != nullptr)
    {
        RenderStatesGLES& states = g_DeviceStateGLES->renderStates;
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = 0;
        quad.depthState = CreateDepthState(states, depth);
        quad.stencilState = CreateStencilState(states, GfxStencilState());
        quad.blendState = CreateBlendState(states, GfxBlendState());
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        quad.rasterState = CreateRasterState(states, raster);
    }
    return quad.program != 0;
}

void UninitializeBlitFramebuffer(BlitFramebufferDrawQuad& quad)
{
    if (gGL != nullptr)
    {
        if (quad.program != 0)
            gGL->DeleteProgram(quad.program);
        if (quad.vertexBuffer != 0)
            gGL->DeleteBuffer(quad.vertexBuffer);
        if (quad.indexBuffer != 0)
            gGL->DeleteBuffer(quad.indexBuffer);
    }
    quad = BlitFramebufferDrawQuad();
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, int textureWidth, int textureHeight,
    TextureID texture, int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight)
{
    float uvOffsetAndScale[4];
    GetBlitUVOffsetAndScale(textureWidth, textureHeight, srcX, srcY, srcWidth, srcHeight, uvOffsetAndScale);
    const RectT<int> viewport = device.GetViewport();
    const bool scissor = device.IsScissorEnabled();
    const RectT<int> scissorRect = device.GetScissorRect();
    device.SetViewport(RectT<int>(dstX, dstY, dstWidth, dstHeight));
    device.DisableScissor();

    const NativeTextureGLES* native = TextureIdMapGLES_Query(texture);
    if (quad.program != 0 && native != nullptr && g_DeviceStateGLES != nullptr)
    {
        ApiGLES& api = *gGL;
        DeviceStateGLES& state = *g_DeviceStateGLES;
        UseGLSLProgram(state, quad.program, false, 0);
        api.EnableVertexArrayAttrib(0, quad.vertexBuffer, gl::kVertexArrayAttribSNorm, 4, 0, 16, nullptr);
        api.BindElementArrayBuffer(quad.indexBuffer);
        SetTexture(state, native->texture, kTexDim2D, 0, kBuiltinSamplerNone);
        api.glUniform1i(quad.textureLocation, 0);
        api.glUniform4fv(quad.uvOffsetAndScaleLocation, 1, uvOffsetAndScale);
        device.SetBlendState(quad.blendState);
        device.SetDepthState(quad.depthState);
        device.SetStencilState(quad.stencilState, 0);
        device.SetRasterState(quad.rasterState);
        device.BeforeDrawCall();
        api.DrawElements(kPrimitiveTriangles, nullptr, 3, 0, 1);
        api.BindElementArrayBuffer(0);
    }

    device.SetViewport(viewport);
    if (scissor)
        device.SetScissorRect(scissorRect);
}

void BlitFramebuffer(BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture)
{
    const RectT<int> viewport = device.GetViewport();
    BlitFramebuffer(quad, device, 1, 1, texture, 0, 0, 1, 1, viewport.x, viewport.y, viewport.width, viewport.height);
}
} // namespace gles
