#include "Tools/DataWriter/CollectShadowsShader.h"

#include "Tools/DataWriter/GlslES3Entries.h"

#include <string>
#include <vector>

namespace BuiltinShaders
{
namespace
{
enum CollectorVariant
{
    kCollectBySplits,
    kCollectBySpheres,
    kCollectBySplitsNative,
    kCollectBySpheresNative,
    kCollectorVariantCount
};

const char kCollectorVertexStage[] = "#ifdef VERTEX\n"
                                     "attribute highp vec4 _glesVertex;\n"
                                     "attribute highp vec3 _glesNormal;\n"
                                     "attribute highp vec4 _glesMultiTexCoord0;\n"
                                     "uniform highp mat4 glstate_matrix_mvp;\n"
                                     "varying highp vec2 xlv_TEXCOORD0;\n"
                                     "varying highp vec3 xlv_RAY;\n"
                                     "void main() {\n"
                                     "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                     "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                                     "  xlv_RAY = _glesNormal;\n"
                                     "}\n"
                                     "#endif\n";

// Weights of the four cascades for the pixel: one of them 1 where it has a cascade.
std::string CascadeWeights(bool spheres)
{
    if (spheres)
        return "  highp vec3 d0 = world.xyz - velto_ShadowSplitSpheres0.xyz;\n"
               "  highp vec3 d1 = world.xyz - velto_ShadowSplitSpheres1.xyz;\n"
               "  highp vec3 d2 = world.xyz - velto_ShadowSplitSpheres2.xyz;\n"
               "  highp vec3 d3 = world.xyz - velto_ShadowSplitSpheres3.xyz;\n"
               "  highp vec4 distances = vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3));\n"
               "  highp vec4 weights = vec4(lessThan(distances, velto_ShadowSplitSqRadii));\n"
               "  weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);\n";
    return "  highp vec4 z = vec4(view.z);\n"
           "  highp vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));\n";
}

std::string CollectorFragmentStage(bool spheres, bool native)
{
    return std::string("#ifdef FRAGMENT\n") + (native ? "#extension GL_EXT_shadow_samplers : require\n" : "")
        + "uniform highp sampler2D _CameraDepthTexture;\n"
        + (native ? "uniform lowp sampler2DShadow _ShadowMapTexture;\n"
                  : "uniform highp sampler2D _ShadowMapTexture;\n")
        + "uniform highp vec4 _ZBufferParams;\n"
          "uniform highp mat4 _CameraToWorld;\n"
          "uniform highp mat4 _World2Shadow;\n"
          "uniform highp mat4 _World2Shadow1;\n"
          "uniform highp mat4 _World2Shadow2;\n"
          "uniform highp mat4 _World2Shadow3;\n"
          "uniform highp vec4 _LightSplitsNear;\n"
          "uniform highp vec4 _LightSplitsFar;\n"
          "uniform highp vec4 velto_ShadowSplitSpheres0;\n"
          "uniform highp vec4 velto_ShadowSplitSpheres1;\n"
          "uniform highp vec4 velto_ShadowSplitSpheres2;\n"
          "uniform highp vec4 velto_ShadowSplitSpheres3;\n"
          "uniform highp vec4 velto_ShadowSplitSqRadii;\n"
          "uniform highp vec4 _LightShadowData;\n"
          "varying highp vec2 xlv_TEXCOORD0;\n"
          "varying highp vec3 xlv_RAY;\n"
          "void main() {\n"
          "  highp float depth = texture2D(_CameraDepthTexture, xlv_TEXCOORD0).r;\n"
          "  highp float linear = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);\n"
          "  highp vec3 view = xlv_RAY * linear;\n"
          "  highp vec4 world = _CameraToWorld * vec4(view, 1.0);\n"
        + CascadeWeights(spheres)
        + "  highp vec4 coord = (_World2Shadow * world) * weights.x + (_World2Shadow1 * world) * weights.y\n"
          "    + (_World2Shadow2 * world) * weights.z + (_World2Shadow3 * world) * weights.w;\n"
        + (native ? "  highp float light = shadow2DEXT(_ShadowMapTexture, coord.xyz);\n"
                  : "  highp float light = coord.z <= texture2D(_ShadowMapTexture, coord.xy).r ? 1.0 : 0.0;\n")
        + "  gl_FragColor = vec4(max(light, _LightShadowData.x));\n"
          "}\n"
          "#endif\n";
}

ShaderDataWriter::GpuProgramEntry CollectorEntry(CollectorVariant variant)
{
    const bool spheres = variant == kCollectBySpheres || variant == kCollectBySpheresNative;
    const bool native = variant == kCollectBySplitsNative || variant == kCollectBySpheresNative;
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = kCollectorVertexStage + CollectorFragmentStage(spheres, native);
    entry.bindings = { { 0, 0 }, { 1, 2 }, { 3, 4 } };
    if (spheres)
        entry.keywords.push_back("SHADOWS_SPLIT_SPHERES");
    if (native)
        entry.keywords.push_back("SHADOWS_NATIVE");
    return entry;
}

// The variant's sub-program of that platform, running blob entry index.
std::string CollectorSubProgram(CollectorVariant variant, const char* platform, int index)
{
    const ShaderDataWriter::GpuProgramEntry entry = CollectorEntry(variant);
    std::string keywords;
    for (const std::string& keyword : entry.keywords)
        keywords += "\"" + keyword + "\" ";
    return std::string("SubProgram \"") + platform + "\" { "
        + (keywords.empty() ? std::string() : "Keywords { " + keywords + "} ") + "GpuProgramIndex "
        + std::to_string(index) + " } ";
}
} // namespace

// Entries 0 to 3 are the variants for OpenGL ES 2, 4 to 7 the same for OpenGL ES 3.
ShaderDataWriter::StoredShader MakeCollectShadowsShader()
{
    std::string subPrograms;
    std::vector<std::vector<uint8_t>> entries(2 * kCollectorVariantCount);
    for (int variant = 0; variant < kCollectorVariantCount; ++variant)
    {
        const CollectorVariant kind = static_cast<CollectorVariant>(variant);
        subPrograms += CollectorSubProgram(kind, "gles ", variant);
        subPrograms += CollectorSubProgram(kind, "gles3 ", kCollectorVariantCount + variant);
        const ShaderDataWriter::GpuProgramEntry entry = CollectorEntry(kind);
        entries[variant] = ShaderDataWriter::WriteGpuProgramEntry(entry);
        entries[kCollectorVariantCount + variant]
            = ShaderDataWriter::WriteGpuProgramEntry(GlslES3Entries::MakeES3Entry(entry));
    }
    const std::string text = "Shader \"Hidden/Internal-PrePassCollectShadows\" { SubShader { Pass { "
                             "ZTest Always Cull Off ZWrite Off "
                             "Program \"vp\" { "
        + subPrograms + "} Program \"fp\" { " + subPrograms + "} } } Fallback Off }";
    return ShaderDataWriter::MakeStoredShader("Internal-PrePassCollectShadows", text, entries);
}
} // namespace BuiltinShaders
