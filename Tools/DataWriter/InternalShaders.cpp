#include "Tools/DataWriter/InternalShaders.h"

#include "Tools/DataWriter/BuiltinShaders.h"

#include <string>

namespace InternalShaders
{
namespace
{
const char kOverlayState[] = "ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha";

// Position, colour, the first texture coordinate and the clip texture's coordinate on to the
// fragment body.
ShaderDataWriter::GpuProgramEntry MakeClippedEntry(const std::string& fragmentBody)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute lowp vec4 _glesColor;\n"
                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp mat4 glstate_matrix_modelview0;\n"
                 "uniform highp mat4 _GUIClipTextureMatrix;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "varying highp vec2 xlv_TEXCOORD1;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_COLOR = _glesColor;\n"
                 "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                 "  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "uniform sampler2D _MainTex;\n"
                 "uniform sampler2D _GUIClipTexture;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "varying highp vec2 xlv_TEXCOORD1;\n"
                 "void main() {\n"
                 "  lowp float clip = texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;\n  "
        + fragmentBody
        + "\n}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 }, { 2, 1 }, { 3, 4 } };
    return entry;
}

ShaderDataWriter::StoredShader MakeOverlayShader(
    const char* fileName, const char* shaderName, const ShaderDataWriter::GpuProgramEntry& entry)
{
    const std::string text = std::string("Shader \"") + shaderName
        + "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { "
        + BuiltinShaders::BuiltinPassText(kOverlayState) + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader(fileName, text, entry);
}

ShaderDataWriter::GpuProgramEntry MakeVertexColorEntry()
{
    return BuiltinShaders::MakeGlslEntry("gl_FragColor = xlv_COLOR;", true);
}

ShaderDataWriter::GpuProgramEntry MakeGUITextureClipEntry()
{
    return MakeClippedEntry("lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;\n"
                            "  gl_FragColor = vec4(color.rgb, color.a * clip);");
}

ShaderDataWriter::GpuProgramEntry MakeGUITextureClipTextEntry()
{
    return MakeClippedEntry(
        "gl_FragColor = vec4(xlv_COLOR.rgb, xlv_COLOR.a * texture2D(_MainTex, xlv_TEXCOORD0).a * clip);");
}

ShaderDataWriter::GpuProgramEntry MakeGUITextureBlitEntry()
{
    return BuiltinShaders::MakeTexturedEntry("gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;");
}

ShaderDataWriter::GpuProgramEntry MakeSpritesDefaultEntry()
{
    // The tint's uniform rides on the sampler's declaration.
    return BuiltinShaders::MakeTexturedEntry(
        "lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;\n"
        "  gl_FragColor = vec4(color.rgb * color.a, color.a);",
        "_MainTex;\nuniform lowp vec4 _Color");
}
} // namespace

ShaderDataWriter::StoredShader MakeVertexColorShader(const char* fileName, const char* shaderName)
{
    const std::string text = std::string("Shader \"") + shaderName + "\" { SubShader { "
        + BuiltinShaders::BuiltinPassText("ZTest Always Cull Off ZWrite Off") + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader(fileName, text, MakeVertexColorEntry());
}

ShaderDataWriter::StoredShader MakeGUITextureClipShader()
{
    return MakeOverlayShader("Internal-GUITextureClip", "Hidden/Internal-GUITextureClip", MakeGUITextureClipEntry());
}

ShaderDataWriter::StoredShader MakeGUITextureClipTextShader()
{
    return MakeOverlayShader(
        "Internal-GUITextureClipText", "Hidden/Internal-GUITextureClipText", MakeGUITextureClipTextEntry());
}

ShaderDataWriter::StoredShader MakeGUITextureBlitShader()
{
    return MakeOverlayShader("Internal-GUITextureBlit", "Hidden/Internal-GUITextureBlit", MakeGUITextureBlitEntry());
}

ShaderDataWriter::StoredShader MakeSpritesDefaultShader()
{
    const ShaderDataWriter::GpuProgramEntry entry = MakeSpritesDefaultEntry();
    const std::string text = "Shader \"Sprites/Default\" { Properties { _MainTex (\"Sprite Texture\", 2D) = "
                             "\"white\" {} _Color (\"Tint\", Color) = (1,1,1,1) } SubShader { Tags { "
                             "\"Queue\"=\"Transparent\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Transparent\" "
                             "\"PreviewType\"=\"Plane\" \"CanUseSpriteAtlas\"=\"True\" } "
        + BuiltinShaders::BuiltinPassText("Cull Off ZWrite Off Blend One OneMinusSrcAlpha") + " } Fallback Off }";
    return BuiltinShaders::MakeBuiltinShader("Sprites-Default", text, entry);
}

std::vector<NamedEntry> ProgramEntries()
{
    return { { "Hidden/Internal-Colored", MakeVertexColorEntry() },
        { "Hidden/Internal-GUITextureClip", MakeGUITextureClipEntry() },
        { "Hidden/Internal-GUITextureClipText", MakeGUITextureClipTextEntry() },
        { "Hidden/Internal-GUITextureBlit", MakeGUITextureBlitEntry() },
        { "Sprites/Default", MakeSpritesDefaultEntry() } };
}
} // namespace InternalShaders
