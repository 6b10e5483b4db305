#include "Tools/DataWriter/UIShaders.h"

#include "Tools/DataWriter/BuiltinShaders.h"

#include <string>

namespace UIShaders
{
namespace
{
ShaderDataWriter::GpuProgramEntry MakeUIDefaultEntry()
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    // Canvas vertices are in canvas space, where the clip rect is too, so the object-space
    // position is what the fragment compares against it.
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute lowp vec4 _glesColor;\n"
                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "varying highp vec2 xlv_TEXCOORD1;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_COLOR = _glesColor;\n"
                 "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                 "  xlv_TEXCOORD1 = _glesVertex.xy;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "uniform sampler2D _MainTex;\n"
                 "uniform lowp vec4 _TextureSampleAdd;\n"
                 "uniform highp float _UseClipRect;\n"
                 "uniform highp vec4 _ClipRect;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "varying highp vec2 xlv_TEXCOORD1;\n"
                 "void main() {\n"
                 "  lowp vec4 color = (texture2D(_MainTex, xlv_TEXCOORD0) + _TextureSampleAdd) * xlv_COLOR;\n"
                 "  if (_UseClipRect > 0.5) {\n"
                 "    highp vec2 inside = step(_ClipRect.xy, xlv_TEXCOORD1) * step(xlv_TEXCOORD1, _ClipRect.zw);\n"
                 "    color.a *= inside.x * inside.y;\n"
                 "  }\n"
                 "  gl_FragColor = color;\n"
                 "}\n"
                 "#endif\n";
    entry.bindings = { { 0, 0 }, { 2, 1 }, { 3, 4 } };
    return entry;
}
} // namespace

ShaderDataWriter::StoredShader MakeUIDefaultShader()
{
    const std::string text = "Shader \"UI/Default\" { Properties { _MainTex (\"Sprite Texture\", 2D) = \"white\" {} "
                             "} SubShader { Tags { \"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" "
                             "\"RenderType\"=\"Transparent\" } "
        + BuiltinShaders::BuiltinPassText(
            "Cull Off Lighting Off ZWrite Off ZTest [velto_GUIZTestMode] Blend SrcAlpha OneMinusSrcAlpha")
        + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader("UI-Default", text, MakeUIDefaultEntry());
}
} // namespace UIShaders
