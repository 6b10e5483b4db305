#include "Tools/DataWriter/SkyboxTestShaders.h"

#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/GlslES3Entries.h"

#include <string>
#include <vector>

namespace SkyboxTestShaders
{
namespace
{
const char kSkyPassState[] = "ZWrite Off Cull Off";

// Pass n draws entry 2n on OpenGL ES 2 and entry 2n + 1 on OpenGL ES 3.
std::string SkyPassText(int pass)
{
    return GlslES3Entries::DualPassText(kSkyPassState, 2 * pass, 2 * pass + 1);
}

void AddSkyEntries(std::vector<std::vector<uint8_t>>& programs, const ShaderDataWriter::GpuProgramEntry& entry)
{
    programs.push_back(ShaderDataWriter::WriteGpuProgramEntry(entry));
    programs.push_back(ShaderDataWriter::WriteGpuProgramEntry(GlslES3Entries::MakeES3Entry(entry)));
}

std::string ColorLiteral(const FaceColor& color)
{
    return "vec4(" + std::to_string(color.r / 255.0) + ", " + std::to_string(color.g / 255.0) + ", "
        + std::to_string(color.b / 255.0) + ", 1.0)";
}
} // namespace

ShaderDataWriter::StoredShader MakeSixColorSkyboxShader(const std::array<FaceColor, 6>& colors)
{
    std::string passes;
    std::vector<std::vector<uint8_t>> programs;
    for (int face = 0; face < 6; ++face)
    {
        passes += SkyPassText(face) + " ";
        AddSkyEntries(
            programs, BuiltinShaders::MakeGlslEntry("gl_FragColor = " + ColorLiteral(colors[face]) + ";", false));
    }
    const std::string text = "Shader \"Test/SixColorSkybox\" { SubShader { Tags { \"Queue\"=\"Background\" } " + passes
        + "} Fallback Off }";
    return ShaderDataWriter::MakeStoredShader("SixColorSkybox", text, programs);
}

ShaderDataWriter::StoredShader MakeFlatSkyboxShader()
{
    const std::string text = "Shader \"Test/FlatSkybox\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                             "SubShader { Tags { \"Queue\"=\"Background\" } "
        + SkyPassText(0) + " } Fallback Off }";
    std::vector<std::vector<uint8_t>> programs;
    AddSkyEntries(
        programs, BuiltinShaders::MakeGlslEntry("gl_FragColor = _Color;", false, "uniform lowp vec4 _Color;\n"));
    return ShaderDataWriter::MakeStoredShader("FlatSkybox", text, programs);
}
} // namespace SkyboxTestShaders
