#include "Tools/DataWriter/LitShadowShaders.h"

#include <string>
#include <vector>

namespace LitShadowShaders
{
namespace
{
// The shader channels' vertex inputs: position and normal.
const std::vector<std::pair<uint32_t, uint32_t>> kPositionNormalBindings = { { 0, 0 }, { 1, 2 } };

const char kLitVertexInputs[] = "attribute highp vec4 _glesVertex;\n"
                                "attribute mediump vec3 _glesNormal;\n"
                                "uniform highp mat4 glstate_matrix_mvp;\n"
                                "uniform highp mat4 _Object2World;\n"
                                "varying mediump vec3 xlv_NORMAL;\n";

// Position, world normal and, for shadowed variants, the world position in shadow-map space.
std::string LitVertexStage(bool shadowed, const std::string& extraOutputs, const std::string& extraBody)
{
    return std::string("#ifdef VERTEX\n") + kLitVertexInputs
        + (shadowed ? "uniform highp mat4 _World2Shadow;\nvarying highp vec4 xlv_SHADOWCOORD;\n" : "") + extraOutputs
        + "void main() {\n"
          "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
          "  xlv_NORMAL = mat3(_Object2World) * _glesNormal;\n"
        + (shadowed ? "  xlv_SHADOWCOORD = _World2Shadow * (_Object2World * _glesVertex);\n" : "") + extraBody
        + "}\n"
          "#endif\n";
}

// How much of the main light reaches the pixel: 1 lit, 0 fully shadowed.
std::string ShadowAttenuation(LitShadowEntry entry)
{
    if (entry == kEntryShadowNative)
        return "  highp float shadow = shadow2DEXT(_ShadowMapTexture, xlv_SHADOWCOORD.xyz);\n";
    if (entry == kEntryShadowDepth)
        return "  highp float depth = texture2D(_ShadowMapTexture, xlv_SHADOWCOORD.xy).r;\n"
               "  highp float shadow = xlv_SHADOWCOORD.z <= depth ? 1.0 : 0.0;\n";
    if (entry == kEntryShadowMask)
        return "  highp float shadow = texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;\n";
    return "  highp float shadow = 1.0;\n";
}

std::string BaseFragmentStage(LitShadowEntry entry)
{
    const bool shadowed = entry != kEntryUnshadowed;
    const std::string sampler = entry == kEntryShadowNative
        ? "uniform lowp sampler2DShadow _ShadowMapTexture;\n"
        : (shadowed ? "uniform highp sampler2D _ShadowMapTexture;\n" : "");
    return std::string("#ifdef FRAGMENT\n")
        + (entry == kEntryShadowNative ? "#extension GL_EXT_shadow_samplers : require\n" : "")
        + "uniform lowp vec4 _Color;\n"
          "uniform highp vec4 _WorldSpaceLightPos0;\n"
          "uniform lowp vec4 _LightColor0;\n"
          "uniform highp vec4 _LightShadowData;\n"
        + (entry == kEntryShadowMask ? "uniform highp vec4 _ScreenParams;\n" : "") + sampler
        + "varying mediump vec3 xlv_NORMAL;\n" + (shadowed ? "varying highp vec4 xlv_SHADOWCOORD;\n" : "")
        + "void main() {\n"
          "  mediump float lambert = max(dot(normalize(xlv_NORMAL), _WorldSpaceLightPos0.xyz), 0.0);\n"
        + ShadowAttenuation(entry)
        + "  shadow = max(shadow, _LightShadowData.x);\n"
          "  gl_FragColor = vec4(_Color.rgb * (0.25 + _LightColor0.rgb * lambert * shadow * 0.75), 1.0);\n"
          "}\n"
          "#endif\n";
}

} // namespace

std::string MakeLitShadowedProgramCode(LitShadowEntry entry)
{
    switch (entry)
    {
    case kEntryUnshadowed:
    case kEntryShadowDepth:
    case kEntryShadowNative:
    case kEntryShadowMask:
        return LitVertexStage(entry != kEntryUnshadowed, "", "") + BaseFragmentStage(entry);
    case kEntryAdditive:
        return LitVertexStage(false,
                   "uniform highp mat4 _LightMatrix0;\n"
                   "uniform highp vec4 _WorldSpaceLightPos0;\n"
                   "varying highp vec3 xlv_LIGHTCOORD;\n"
                   "varying highp vec3 xlv_TOLIGHT;\n",
                   "  highp vec4 world = _Object2World * _glesVertex;\n"
                   "  xlv_LIGHTCOORD = (_LightMatrix0 * world).xyz;\n"
                   "  xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w;\n")
            + "#ifdef FRAGMENT\n"
              "uniform lowp vec4 _Color;\n"
              "uniform lowp vec4 _LightColor0;\n"
              "varying mediump vec3 xlv_NORMAL;\n"
              "varying highp vec3 xlv_LIGHTCOORD;\n"
              "varying highp vec3 xlv_TOLIGHT;\n"
              "void main() {\n"
              "  mediump float lambert = max(dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)), 0.0);\n"
              "  highp float falloff = max(1.0 - dot(xlv_LIGHTCOORD, xlv_LIGHTCOORD), 0.0);\n"
              "  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * lambert * falloff, 1.0);\n"
              "}\n"
              "#endif\n";
    default:
        return "#ifdef VERTEX\n"
               "attribute highp vec4 _glesVertex;\n"
               "uniform highp mat4 glstate_matrix_mvp;\n"
               "uniform highp vec4 velto_LightShadowBias;\n"
               "void main() {\n"
               "  highp vec4 position = glstate_matrix_mvp * _glesVertex;\n"
               "  position.z += velto_LightShadowBias.x * position.w;\n"
               "  gl_Position = position;\n"
               "}\n"
               "#endif\n"
               "#ifdef FRAGMENT\n"
               "void main() {\n"
               "  gl_FragColor = vec4(0.0);\n"
               "}\n"
               "#endif\n";
    }
}

namespace
{
ShaderDataWriter::GpuProgramEntry LitEntry(LitShadowEntry entry)
{
    ShaderDataWriter::GpuProgramEntry program;
    program.programType = 5;
    program.code = MakeLitShadowedProgramCode(entry);
    program.bindings
        = entry == kEntryCaster ? std::vector<std::pair<uint32_t, uint32_t>> { { 0, 0 } } : kPositionNormalBindings;
    if (entry == kEntryShadowDepth || entry == kEntryShadowNative || entry == kEntryShadowMask)
        program.keywords.push_back("SHADOWS_SCREEN");
    if (entry == kEntryShadowNative)
        program.keywords.push_back("SHADOWS_NATIVE");
    return program;
}

// A sub-program of the entry in both stages' programs, with the entry's keywords.
std::string SubProgramText(LitShadowEntry entry, const char* keywords)
{
    return std::string("SubProgram \"gles \" { ") + keywords + "GpuProgramIndex " + std::to_string(int(entry)) + " } ";
}

std::string ProgramsText(const std::string& subPrograms)
{
    return "Program \"vp\" { " + subPrograms + "} Program \"fp\" { " + subPrograms + "} ";
}
} // namespace

ShaderDataWriter::StoredShader MakeLitShadowedShader(LitShadowReceiving receiving)
{
    const LitShadowEntry screen = receiving == kReceiveFromScreenMask ? kEntryShadowMask : kEntryShadowDepth;
    const std::string baseVariants = SubProgramText(kEntryUnshadowed, "")
        + SubProgramText(screen, "Keywords { \"SHADOWS_SCREEN\" } ")
        + SubProgramText(kEntryShadowNative, "Keywords { \"SHADOWS_SCREEN\" \"SHADOWS_NATIVE\" } ");
    const std::string text = "Shader \"Test/LitShadowed\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                             "SubShader { Tags { \"RenderType\"=\"Opaque\" } "
                             "Pass { Tags { \"LightMode\"=\"ForwardBase\" } Cull Off "
        + ProgramsText(baseVariants)
        + "} "
          "Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Cull Off ZWrite Off Blend One One "
        + ProgramsText(SubProgramText(kEntryAdditive, ""))
        + "} "
          "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Cull Off "
        + ProgramsText(SubProgramText(kEntryCaster, "")) + "} } Fallback Off }";
    std::vector<std::vector<uint8_t>> entries;
    for (int entry = 0; entry < kEntryCount; ++entry)
        entries.push_back(ShaderDataWriter::WriteGpuProgramEntry(LitEntry(static_cast<LitShadowEntry>(entry))));
    return ShaderDataWriter::MakeStoredShader("LitShadowed", text, entries);
}
} // namespace LitShadowShaders
