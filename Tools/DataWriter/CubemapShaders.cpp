#include "Tools/DataWriter/CubemapShaders.h"

#include "Tools/DataWriter/GlslES3Entries.h"

#include <string>

namespace CubemapShaders
{
namespace
{
// Position and a 3D first texture coordinate in; the fragment body reads xlv_TEXCOORD0.
ShaderDataWriter::GpuProgramEntry MakeCubeEntry(const std::string& declarations, const std::string& body)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "varying highp vec3 xlv_TEXCOORD0;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "#extension GL_EXT_shader_texture_lod : enable\n"
                 "uniform highp float _Level;\n"
        + declarations
        + "varying highp vec3 xlv_TEXCOORD0;\n"
          "void main() {\n"
        + body
        + "}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 }, { 3, 4 } };
    return entry;
}

// Entry 0 for OpenGL ES 2, entry 1 its OpenGL ES 3 form.
ShaderDataWriter::StoredShader MakeCubeShader(const char* fileName, const char* shaderName,
    const std::string& properties, const ShaderDataWriter::GpuProgramEntry& entry)
{
    const std::string text = std::string("Shader \"") + shaderName + "\" { Properties { " + properties
        + " } SubShader { " + GlslES3Entries::DualPassText("ZTest Always Cull Off ZWrite Off", 0, 1)
        + " } Fallback Off }";
    return ShaderDataWriter::MakeStoredShader(fileName, text,
        { ShaderDataWriter::WriteGpuProgramEntry(entry),
            ShaderDataWriter::WriteGpuProgramEntry(GlslES3Entries::MakeES3Entry(entry)) });
}
} // namespace

ShaderDataWriter::StoredShader MakeCubeCopyShader()
{
    return MakeCubeShader("Internal-CubeCopy", "Hidden/CubeCopy", "_MainTex (\"Cube\", Cube) = \"grey\" {}",
        MakeCubeEntry("uniform mediump samplerCube _MainTex;\n",
            "  gl_FragColor = textureCubeLodEXT(_MainTex, xlv_TEXCOORD0, _Level);\n"));
}

ShaderDataWriter::StoredShader MakeCubeBlurShader()
{
    // The taps step along the two axes of the face the direction points through, so each lands
    // on the neighbouring texels of the level it reads.
    const std::string body = "  highp vec3 d = xlv_TEXCOORD0;\n"
                             "  highp vec3 a = abs(d);\n"
                             "  highp vec3 u = a.x >= a.y && a.x >= a.z ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);\n"
                             "  highp vec3 v = a.y >= a.x && a.y >= a.z ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);\n"
                             "  highp float m = max(a.x, max(a.y, a.z));\n"
                             "  highp float spacing = 2.0 * m * _Texel * _Scale;\n"
                             "  highp vec4 sum = vec4(0.0);\n"
                             "  highp float count = 0.0;\n"
                             "  for (int i = -3; i <= 3; ++i) {\n"
                             "    for (int j = -3; j <= 3; ++j) {\n"
                             "      if (abs(float(i)) <= _Radius && abs(float(j)) <= _Radius) {\n"
                             "        sum += textureCubeLodEXT(_MainTex, d + (float(i) * u + float(j) * v) * spacing, "
                             "_Level);\n"
                             "        count += 1.0;\n"
                             "      }\n"
                             "    }\n"
                             "  }\n"
                             "  gl_FragColor = sum / max(count, 1.0);\n";
    return MakeCubeShader("Internal-CubeBlur", "Hidden/CubeBlur",
        "_MainTex (\"Cube\", Cube) = \"grey\" {} _Texel (\"Texel\", Float) = 0.0078125 _Scale (\"Scale\", Float) = 1 "
        "_Radius (\"Radius\", Float) = 3",
        MakeCubeEntry("uniform mediump samplerCube _MainTex;\nuniform highp float _Texel;\nuniform highp float "
                      "_Scale;\nuniform highp float _Radius;\n",
            body));
}

ShaderDataWriter::StoredShader MakeCubeBlendShader()
{
    return MakeCubeShader("Internal-CubeBlend", "Hidden/CubeBlend",
        "_TexA (\"A\", Cube) = \"grey\" {} _TexB (\"B\", Cube) = \"grey\" {} _value (\"Value\", Float) = 0",
        MakeCubeEntry(
            "uniform mediump samplerCube _TexA;\nuniform mediump samplerCube _TexB;\nuniform highp float _value;\n",
            "  gl_FragColor = mix(textureCubeLodEXT(_TexA, xlv_TEXCOORD0, _Level), "
            "textureCubeLodEXT(_TexB, xlv_TEXCOORD0, _Level), _value);\n"));
}
} // namespace CubemapShaders
