// The shaders games find by name, checked by the reference GLSL compiler: every program's two
// stages, in its GLSL ES 1.00 form and its 3.00 form, as the device hands them to the driver.
#include "Tools/DataWriter/SurfaceShaders.h"

#include "Tests/Helpers/TemporaryFolder.h"
#include "Tools/DataWriter/GlslES3Entries.h"
#include "Tools/DataWriter/InternalShaders.h"
#include "Tools/DataWriter/TerrainShaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The stage's source: the program's text with the stage defined after its version line.
std::string StageSource(const std::string& code, bool es3, const char* stage)
{
    const std::string define = std::string("#define ") + stage + "\n";
    if (!es3)
        return "#version 100\n" + define + code;
    const size_t lineEnd = code.find('\n') + 1;
    return code.substr(0, lineEnd) + define + code.substr(lineEnd);
}

// Runs the compiler over the files from first, as many as one command line holds; its output,
// empty when the tool is missing.
std::string RunValidator(const std::vector<std::string>& files, size_t first, size_t count, int& status)
{
    std::string command = "glslangValidator";
    for (size_t i = first; i < first + count && i < files.size(); ++i)
        command += " " + files[i];
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe == nullptr)
    {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, read);
    status = pclose(pipe);
    return output;
}

void ValidateEveryProgram(bool es3)
{
    TemporaryFolder folder("glslang");
    ASSERT_FALSE(folder.Path().empty());
    // Each program with what it is, those of the named shaders, of the built-in file's hidden and
    // sprite shaders and of the terrain's.
    std::vector<std::pair<std::string, ShaderDataWriter::GpuProgramEntry>> programs;
    for (const std::string& name : SurfaceShaders::ShaderNames())
        for (const SurfaceShaders::Program& program : SurfaceShaders::MakePrograms(name))
        {
            std::string description = name + " " + program.lightMode;
            for (const std::string& keyword : program.keywords)
                description += " " + keyword;
            programs.emplace_back(description, program.entry);
        }
    for (const InternalShaders::NamedEntry& program : InternalShaders::ProgramEntries())
        programs.emplace_back(program.shaderName, program.entry);
    for (const std::string& name : TerrainShaders::ShaderNames())
        for (const ShaderDataWriter::GpuProgramEntry& entry : TerrainShaders::MakeEntries(name))
            programs.emplace_back(name, entry);
    std::vector<std::string> files;
    std::vector<std::string> descriptions;
    for (const auto& program : programs)
    {
        const std::string code = es3 ? GlslES3Entries::MakeES3Entry(program.second).code : program.second.code;
        for (const char* stage : { "VERTEX", "FRAGMENT" })
        {
            const std::string path = folder.Path(std::to_string(files.size()) + (stage[0] == 'V' ? ".vert" : ".frag"));
            std::ofstream(path) << StageSource(code, es3, stage);
            files.push_back(path);
            descriptions.push_back(program.first);
        }
    }
    // A shell takes a command of at most 128 KiB.
    const size_t kFilesPerRun = 500;
    std::string output;
    for (size_t first = 0; first < files.size(); first += kFilesPerRun)
    {
        int status = 0;
        const std::string run = RunValidator(files, first, kFilesPerRun, status);
        ASSERT_NE(std::string::npos, run.find(files[first]))
            << "glslangValidator (Tools/setup.sh installs it): " << run;
        EXPECT_EQ(0, status) << run.substr(0, 4000);
        output += run;
    }
    // Name the programs the errors are in.
    int named = 0;
    for (size_t i = 0; i < files.size() && named < 5; ++i)
    {
        const size_t at = output.find(files[i] + "\n");
        const size_t next = i + 1 < files.size() ? output.find(files[i + 1] + "\n") : std::string::npos;
        if (at != std::string::npos && output.substr(at, next - at).find("ERROR") != std::string::npos)
        {
            ADD_FAILURE() << descriptions[i] << ": " << output.substr(at, std::min<size_t>(next - at, 1500));
            ++named;
        }
    }
}
} // namespace

TEST(SurfaceShaders, EveryProgramPassesTheReferenceCompilerInItsES2Form)
{
    ValidateEveryProgram(false);
}

TEST(SurfaceShaders, EveryProgramPassesTheReferenceCompilerInItsES3Form)
{
    ValidateEveryProgram(true);
}

TEST(SurfaceShaders, EachNamedShaderHasItsPassesAndTheirVariants)
{
    struct Case
    {
        const char* name;
        const char* lightMode;
        const char* keyword;
    };
    // A pass of the shader with a program of that keyword.
    const Case cases[] = {
        { "Standard", "ForwardBase", "_NORMALMAP" },
        { "Standard", "ForwardBase", "SHADOWS_NATIVE" },
        { "Standard", "ForwardAdd", "POINT_COOKIE" },
        { "Standard", "ShadowCaster", "SHADOWS_CUBE" },
        { "Legacy Shaders/Diffuse", "ForwardBase", "FOG_EXP2" },
        { "Legacy Shaders/Diffuse", "ForwardBase", "VERTEXLIGHT_ON" },
        { "Legacy Shaders/Diffuse", "ForwardBase", "LIGHTMAP_ON" },
        { "Legacy Shaders/Diffuse", "ForwardAdd", "SPOT" },
        { "Legacy Shaders/Diffuse", "ShadowCaster", "SHADOWS_DEPTH" },
        { "Legacy Shaders/VertexLit", "Vertex", "FOG_LINEAR" },
        { "Unlit/Color", "", "FOG_EXP" },
    };
    for (const Case& c : cases)
    {
        bool found = false;
        for (const SurfaceShaders::Program& program : SurfaceShaders::MakePrograms(c.name))
            for (const std::string& keyword : program.keywords)
                found = found || (program.lightMode == c.lightMode && keyword == c.keyword);
        EXPECT_TRUE(found) << c.name << " " << c.lightMode << " " << c.keyword;
    }
    EXPECT_TRUE(SurfaceShaders::MakePrograms("Nope").empty());
    EXPECT_FALSE(SurfaceShaders::IsKnownName("Nope"));
}
