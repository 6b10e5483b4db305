#include "Tools/DataWriter/TerrainShaders.h"

#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/GlslES3Entries.h"
#include "Tools/DataWriter/SurfaceShaders.h"

#include <algorithm>

namespace TerrainShaders
{
namespace
{
// A detail object: the atlas times the vertex colour, faded towards the detail distance. Billboards
// spread from their foot along the camera's axes by the tangent's corner offsets; waving modes
// move the top (vertex alpha 1) of an object and tint it.
ShaderDataWriter::GpuProgramEntry MakeDetailEntry(bool billboard, bool waving)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    std::string vertex = "#ifdef VERTEX\n"
                         "attribute highp vec4 _glesVertex;\n"
                         "attribute lowp vec4 _glesColor;\n"
                         "attribute highp vec4 _glesMultiTexCoord0;\n";
    if (billboard)
        vertex += "attribute highp vec4 _glesTANGENT;\n"
                  "uniform highp vec4 _CameraRight;\n"
                  "uniform highp vec4 _CameraUp;\n";
    vertex += "uniform highp mat4 glstate_matrix_mvp;\n"
              "uniform highp vec4 _WaveAndDistance;\n"
              "uniform highp vec4 _CameraPosition;\n"
              "uniform lowp vec4 _WavingTint;\n"
              "varying lowp vec4 xlv_COLOR;\n"
              "varying highp vec2 xlv_TEXCOORD0;\n"
              "void main() {\n"
              "  highp vec4 pos = _glesVertex;\n";
    if (billboard)
        vertex += "  pos.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;\n";
    vertex += "  highp float wave = sin(_WaveAndDistance.x + (pos.x + pos.z) * _WaveAndDistance.y) * "
              "_WaveAndDistance.z * _glesColor.a * 0.05;\n"
              "  pos.xz += vec2(wave);\n"
              "  highp vec3 offset = pos.xyz - _CameraPosition.xyz;\n"
              "  lowp float fade = clamp(2.0 * (_WaveAndDistance.w - dot(offset, offset)) * _CameraPosition.w, "
              "0.0, 1.0);\n"
              "  gl_Position = glstate_matrix_mvp * pos;\n";
    vertex += waving ? "  xlv_COLOR = vec4(_glesColor.rgb * mix(vec3(1.0), _WavingTint.rgb, _glesColor.a), fade);\n"
                     : "  xlv_COLOR = vec4(_glesColor.rgb, fade);\n";
    vertex += "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
              "}\n"
              "#endif\n";
    entry.code = vertex
        + "#ifdef FRAGMENT\n"
          "uniform sampler2D _MainTex;\n"
          "uniform lowp float _Cutoff;\n"
          "varying lowp vec4 xlv_COLOR;\n"
          "varying highp vec2 xlv_TEXCOORD0;\n"
          "void main() {\n"
          "  lowp vec4 color = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR;\n"
          "  if (color.a < _Cutoff)\n"
          "    discard;\n"
          "  gl_FragColor = vec4(color.rgb, 1.0);\n"
          "}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 }, { 2, 1 }, { 3, 4 } };
    if (billboard)
        entry.bindings.push_back({ 7, 6 });
    return entry;
}

// The splat shaders of each built-in terrain material: its first pass names the other two.
struct SplatSet
{
    const char* firstPass;
    const char* addPass;
    const char* baseMap;
};
const SplatSet kSplatSets[]
    = { { kFirstPassName, kAddPassName, kBaseMapName }, { kStandardFirstPassName, kStandardAddPassName, kBaseMapName },
          { kSpecularFirstPassName, kSpecularAddPassName, kSpecularBaseMapName } };

bool IsBaseMapName(const std::string& name)
{
    return name == kBaseMapName || name == kSpecularBaseMapName;
}

bool IsDetailShader(const std::string& name)
{
    return name == kDetailBillboardName || name == kDetailVertexLitName || name == kDetailWavingName;
}

std::string SplatProperties()
{
    std::string properties = "_Control (\"Control (RGBA)\", 2D) = \"red\" {} ";
    for (int layer = 3; layer >= 0; --layer)
        properties
            += "_Splat" + std::to_string(layer) + " (\"Layer " + std::to_string(layer) + "\", 2D) = \"white\" {} ";
    return properties + "_MainTex (\"BaseMap (RGB)\", 2D) = \"white\" {} _Color (\"Main Color\", Color) = (1,1,1,1)";
}

// A mesh in one flat colour: the tree's own ("_TreeInstanceScale", "_TreeInstanceColor") or its
// picture's.
ShaderDataWriter::GpuProgramEntry MakeTreeEntry(bool instanced)
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    const std::string scale = instanced ? " * _TreeInstanceScale.xyz" : "";
    const std::string tint = instanced ? " * _TreeInstanceColor.rgb" : "";
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp vec4 _TreeInstanceScale;\n"
                 "void main() {\n"
                 "  gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz"
        + scale
        + ", 1.0);\n"
          "}\n"
          "#endif\n"
          "#ifdef FRAGMENT\n"
          "uniform lowp vec4 _Color;\n"
          "uniform lowp vec4 _TreeInstanceColor;\n"
          "void main() {\n"
          "  gl_FragColor = vec4(_Color.rgb"
        + tint
        + ", 1.0);\n"
          "}\n"
          "#endif\n";
    entry.bindings = { { 0, 0 } };
    return entry;
}

// Quads facing the imposter camera, all four corners at the tree with their offsets in the second
// coordinate; the first gives the picture's column and, by its sign, its top or bottom.
ShaderDataWriter::GpuProgramEntry MakeBillboardTreeEntry()
{
    ShaderDataWriter::GpuProgramEntry entry;
    entry.programType = 5;
    entry.code = "#ifdef VERTEX\n"
                 "attribute highp vec4 _glesVertex;\n"
                 "attribute lowp vec4 _glesColor;\n"
                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                 "attribute highp vec4 _glesMultiTexCoord1;\n"
                 "uniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp vec4 _TreeBillboardCameraRight;\n"
                 "uniform highp vec4 _TreeBillboardCameraUp;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "void main() {\n"
                 "  highp vec3 p = _glesVertex.xyz + _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x\n"
                 "    + _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;\n"
                 "  gl_Position = glstate_matrix_mvp * vec4(p, 1.0);\n"
                 "  xlv_TEXCOORD0 = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);\n"
                 "  xlv_COLOR = _glesColor;\n"
                 "}\n"
                 "#endif\n"
                 "#ifdef FRAGMENT\n"
                 "uniform sampler2D _MainTex;\n"
                 "varying highp vec2 xlv_TEXCOORD0;\n"
                 "varying lowp vec4 xlv_COLOR;\n"
                 "void main() {\n"
                 "  lowp vec4 c = texture2D(_MainTex, xlv_TEXCOORD0);\n"
                 "  if (c.a < 0.5) discard;\n"
                 "  gl_FragColor = vec4(c.rgb * xlv_COLOR.rgb, 1.0);\n"
                 "}\n"
                 "#endif\n";
    entry.bindings = { { 0, 0 }, { 2, 1 }, { 3, 4 }, { 4, 5 } };
    return entry;
}

// The shaders a shader names (its add pass, base map or billboard), by their role.
typedef std::vector<std::pair<const char*, const char*>> Dependencies;

// A shader of those passes and programs (a GLSL ES 1.00 entry and its GLSL ES 3.00 form each).
ShaderDataWriter::StoredShader MakeTerrainShader(const std::string& name, const std::string& properties,
    const std::string& tags, const Dependencies& dependencies, const std::string& passes,
    const std::vector<std::vector<uint8_t>>& entries)
{
    std::string named;
    for (const auto& dependency : dependencies)
        named += std::string("Dependency \"") + dependency.first + "\" = \"" + dependency.second + "\" ";
    const std::string text = "Shader \"" + name + "\" { Properties { " + properties + " } SubShader { Tags { " + tags
        + " } " + passes + " } " + named + "Fallback Off }";
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '-');
    file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
    ShaderDataWriter::StoredShader shader = ShaderDataWriter::MakeStoredShader(file, text, entries);
    // A stored shader finds the shaders it names among its references, in the same file, whichever
    // of them the player happens to read first.
    for (const auto& dependency : dependencies)
        if (const long long fileID = BuiltinExtraResources::FindShaderFileID(dependency.second))
            shader.m_Dependencies.push_back(StoredReference(0, fileID));
    return shader;
}

// A shader of one unlit pass of that state.
ShaderDataWriter::StoredShader MakeUnlitShader(const std::string& name, const std::string& properties,
    const std::string& tags, const std::string& state, const Dependencies& dependencies,
    const ShaderDataWriter::GpuProgramEntry& entry)
{
    return MakeTerrainShader(name, properties, tags, dependencies, GlslES3Entries::DualPassText(state, 0, 1),
        { ShaderDataWriter::WriteGpuProgramEntry(entry),
            ShaderDataWriter::WriteGpuProgramEntry(GlslES3Entries::MakeES3Entry(entry)) });
}

// A splat shader, lit: its passes come from the surface shaders' generator.
ShaderDataWriter::StoredShader MakeLitSplatShader(const std::string& name, const std::string& properties,
    const std::string& tags, const Dependencies& dependencies, SurfaceShaders::TerrainAlbedo albedo)
{
    std::vector<std::vector<uint8_t>> entries;
    const std::string passes = SurfaceShaders::MakeTerrainPasses(albedo, entries);
    return MakeTerrainShader(name, properties, tags, dependencies, passes, entries);
}

SurfaceShaders::TerrainAlbedo SplatAlbedo(const std::string& name)
{
    if (IsBaseMapName(name))
        return SurfaceShaders::TerrainAlbedo::kBaseMap;
    for (const SplatSet& set : kSplatSets)
        if (name == set.addPass)
            return SurfaceShaders::TerrainAlbedo::kAddedSplatLayers;
    return SurfaceShaders::TerrainAlbedo::kSplatLayers;
}

bool IsSplatShader(const std::string& name)
{
    for (const SplatSet& set : kSplatSets)
        if (name == set.firstPass || name == set.addPass || name == set.baseMap)
            return true;
    return false;
}
} // namespace

const std::vector<std::string>& ShaderNames()
{
    static const std::vector<std::string> s_Names
        = { kStandardFirstPassName, kStandardAddPassName, kSpecularFirstPassName, kSpecularAddPassName,
              kSpecularBaseMapName, kFirstPassName, kAddPassName, kBaseMapName, kTreeName, kTreePictureName,
              kBillboardTreeName, kDetailBillboardName, kDetailVertexLitName, kDetailWavingName };
    return s_Names;
}

bool IsTerrainShader(const std::string& name)
{
    const std::vector<std::string>& names = ShaderNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

namespace
{
ShaderDataWriter::GpuProgramEntry MakeUnlitEntry(const std::string& name)
{
    if (name == kTreeName || name == kTreePictureName)
        return MakeTreeEntry(name == kTreeName);
    if (name == kBillboardTreeName)
        return MakeBillboardTreeEntry();
    return MakeDetailEntry(name == kDetailBillboardName, name != kDetailVertexLitName);
}
} // namespace

std::vector<ShaderDataWriter::GpuProgramEntry> MakeEntries(const std::string& name)
{
    std::vector<ShaderDataWriter::GpuProgramEntry> entries;
    if (IsSplatShader(name))
    {
        for (const SurfaceShaders::Program& program : SurfaceShaders::MakeTerrainPrograms(SplatAlbedo(name)))
            entries.push_back(program.entry);
    }
    else if (IsTerrainShader(name))
        entries.push_back(MakeUnlitEntry(name));
    return entries;
}

ShaderDataWriter::StoredShader MakeShader(const std::string& name)
{
    for (const SplatSet& set : kSplatSets)
    {
        if (name == set.firstPass)
            return MakeLitSplatShader(name, SplatProperties(),
                "\"Queue\"=\"Geometry-100\" \"RenderType\"=\"Opaque\" \"SplatCount\"=\"4\"",
                { { "AddPassShader", set.addPass }, { "BaseMapShader", set.baseMap } }, SplatAlbedo(name));
        if (name == set.addPass)
            return MakeLitSplatShader(name, SplatProperties(),
                "\"Queue\"=\"Geometry-100\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Opaque\"", {},
                SplatAlbedo(name));
    }
    if (IsBaseMapName(name))
        return MakeLitSplatShader(name,
            "_MainTex (\"Base (RGB) Smoothness (A)\", 2D) = \"white\" {} _SpecularTex (\"Specular\", 2D) = \"black\" "
            "{} _Color (\"Main Color\", Color) = (1,1,1,1)",
            "\"Queue\"=\"Geometry-100\" \"RenderType\"=\"Opaque\"", {}, SplatAlbedo(name));
    if (name == kTreeName)
        return MakeUnlitShader(name, "_Color (\"Main Color\", Color) = (1,1,1,1)",
            "\"Queue\"=\"Geometry\" \"RenderType\"=\"Opaque\"", "", { { "BillboardShader", kTreePictureName } },
            MakeUnlitEntry(name));
    if (name == kTreePictureName)
        return MakeUnlitShader(name, "_Color (\"Main Color\", Color) = (1,1,1,1)",
            "\"Queue\"=\"Geometry\" \"RenderType\"=\"Opaque\"", "", {}, MakeUnlitEntry(name));
    if (name == kBillboardTreeName)
        return MakeUnlitShader(name, "_MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}",
            "\"Queue\"=\"Transparent-100\" \"RenderType\"=\"TreeBillboard\"", "Cull Off", {}, MakeUnlitEntry(name));
    if (IsDetailShader(name))
        return MakeUnlitShader(name,
            "_WavingTint (\"Fade Color\", Color) = (.7,.6,.5,0) _MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" "
            "{} _WaveAndDistance (\"Wave and distance\", Vector) = (12, 3.6, 1, 1) _Cutoff (\"Cutoff\", float) = "
            "0.5",
            "\"Queue\"=\"Geometry+200\" \"IgnoreProjector\"=\"True\" \"RenderType\"=\"Grass\"", "Cull Off", {},
            MakeUnlitEntry(name));
    return ShaderDataWriter::MakeStoredShader(name, "Shader \"" + name + "\" { }", {});
}
} // namespace TerrainShaders
