#include "Tools/DataWriter/BuiltinShaders.h"

#include "Tools/DataWriter/GlslES3Entries.h"

#include <string>
#include <vector>

namespace BuiltinShaders
{
std::string BuiltinPassText(const std::string& state)
{
    return GlslES3Entries::DualPassText(state, 0, 1);
}

ShaderDataWriter::StoredShader MakeBuiltinShader(
    const std::string& name, const std::string& text, const ShaderDataWriter::GpuProgramEntry& entry)
{
    return ShaderDataWriter::MakeStoredShader(name, text,
        { ShaderDataWriter::WriteGpuProgramEntry(entry),
            ShaderDataWriter::WriteGpuProgramEntry(GlslES3Entries::MakeES3Entry(entry)) });
}

ShaderDataWriter::GpuProgramEntry MakeGlslEntry(
    const std::string& fragmentBody, bool usesVertexColor, const std::string& fragmentDeclarations)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    const std::string colorInput
        = usesVertexColor ? "attribute lowp vec4 _glesColor;\nvarying lowp vec4 xlv_COLOR;\n" : "";
    const std::string colorCopy = usesVertexColor ? "  xlv_COLOR = _glesColor;\n" : "";
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
        + colorInput
        + "uniform highp mat4 glstate_matrix_mvp;\n"
          "void main() {\n"
          "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        + colorCopy
        + "}\n"
          "#endif\n"
          "#ifdef FRAGMENT\n"
        + (usesVertexColor ? "varying lowp vec4 xlv_COLOR;\n" : "") + fragmentDeclarations + "void main() {\n  "
        + fragmentBody
        + "\n}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 } };
    if (usesVertexColor)
        entry.bindings.push_back({ 2, 1 });
    return entry;
}

ShaderDataWriter::StoredShader MakeErrorShader()
{
    const std::string text
        = "Shader \"Hidden/InternalErrorShader\" { SubShader { " + BuiltinPassText("") + " } Fallback Off }";
    return MakeBuiltinShader(
        "Internal-ErrorShader", text, MakeGlslEntry("gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);", false));
}

ShaderDataWriter::StoredShader MakeClearShader()
{
    std::string passes;
    for (int flags = 0; flags < 8; ++flags)
    {
        std::string state = "ZTest Always Cull Off";
        state += (flags & 1) != 0 ? " ColorMask RGBA" : " ColorMask 0";
        state += (flags & 2) != 0 ? " ZWrite On" : " ZWrite Off";
        if ((flags & 4) != 0)
            state += " Stencil { Ref [_Stencil] Comp Always Pass Replace }";
        passes += BuiltinPassText(state) + " ";
    }
    const std::string text = "Shader \"Hidden/Internal-Clear\" { Properties { _Stencil (\"Stencil\", Float) = 0 } "
                             "SubShader { "
        + passes + "} Fallback Off }";
    return MakeBuiltinShader("Internal-Clear", text, MakeGlslEntry("gl_FragColor = xlv_COLOR;", true));
}
ShaderDataWriter::GpuProgramEntry MakeTexturedEntry(const std::string& fragmentBody, const std::string& samplerName)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute lowp vec4 _glesColor;\n"
                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_COLOR = _glesColor;\n"
                 "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "uniform sampler2D "
        + samplerName
        + ";\n"
          "varying lowp vec4 xlv_COLOR;\n"
          "varying highp vec2 xlv_TEXCOORD0;\n"
          "void main() {\n  "
        + fragmentBody
        + "\n}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 }, { 2, 1 }, { 3, 4 } };
    return entry;
}

ShaderDataWriter::StoredShader MakeGUITextureShader()
{
    const std::string text = "Shader \"Hidden/Internal-GUITexture\" { Properties { _MainTex (\"Texture\", 2D) = "
                             "\"white\" {} } SubShader { "
        + BuiltinPassText("ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha") + " } Fallback Off }";
    return MakeBuiltinShader("Internal-GUITexture", text,
        MakeTexturedEntry("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * 2.0;"));
}

ShaderDataWriter::StoredShader MakeBlitCopyShader()
{
    const std::string text = "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } "
                             "SubShader { "
        + BuiltinPassText("ZTest Always Cull Off ZWrite Off") + " } Fallback Off }";
    return MakeBuiltinShader(
        "Internal-BlitCopy", text, MakeTexturedEntry("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0);"));
}

ShaderDataWriter::StoredShader MakeDepthNormalsShader()
{
    // The view-space normal goes into red and green by a stereographic projection scaled to fit
    // in 0..1; the linear depth (distance over far) into blue and alpha as a 16-bit fraction, so
    // image effects decode both from one ARGB32 texture.
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute mediump vec3 _glesNormal;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp mat4 glstate_matrix_modelview0;\n"
                 "uniform highp mat4 glstate_matrix_invtrans_modelview0;\n"
                 "uniform highp vec4 _ProjectionParams;\n"
                 "varying highp vec4 xlv_TEXCOORD0;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_TEXCOORD0.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;\n"
                 "  xlv_TEXCOORD0.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "varying highp vec4 xlv_TEXCOORD0;\n"
                 "void main() {\n"
                 "  highp vec3 n = normalize(xlv_TEXCOORD0.xyz);\n"
                 "  highp vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;\n"
                 "  highp vec2 depth = fract(vec2(1.0, 255.0) * clamp(xlv_TEXCOORD0.w, 0.0, 0.999));\n"
                 "  depth.x -= depth.y / 255.0;\n"
                 "  gl_FragColor = vec4(normal, depth);\n"
                 "}\n"
                 "#endif\n";
    entry.bindings = { { 0, 0 }, { 1, 2 } };
    const std::string text = "Shader \"Hidden/Camera-DepthNormalTexture\" { SubShader { Tags { "
                             "\"RenderType\"=\"Opaque\" } "
        + BuiltinPassText("") + " } Fallback Off }";
    return MakeBuiltinShader("Camera-DepthNormalTexture", text, entry);
}
} // namespace BuiltinShaders
