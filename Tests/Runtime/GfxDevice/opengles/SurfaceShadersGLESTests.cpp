// Every program of the shaders games find by name and of the built-in file's hidden and sprite
// shaders compiles and links on the system's driver, in its GLSL ES 1.00 form on an OpenGL ES 2
// context and in its 3.00 form on an OpenGL ES 3 one.
#include "Tests/Runtime/GfxDevice/opengles/GLESProgramTestFixture.h"
#include "Tools/DataWriter/GlslES3Entries.h"
#include "Tools/DataWriter/InternalShaders.h"
#include "Tools/DataWriter/SurfaceShaders.h"

#include <algorithm>
#include <string>

namespace
{
class SurfaceShadersGLESTest : public GLESProgramTest
{
protected:
    // Compiles one program; the first few failures name it with the driver's log.
    void Compile(const std::string& description, const ShaderDataWriter::GpuProgramEntry& made, bool es3)
    {
        const ShaderDataWriter::GpuProgramEntry entry = es3 ? GlslES3Entries::MakeES3Entry(made) : made;
        console.Clear();
        GlslGpuProgramGLES gpuProgram(es3 ? kShaderGpuProgramGLES3 : kShaderGpuProgramGLES, entry.code, output);
        ++compiled;
        if (gpuProgram.IsSupported() && gpuProgram.GetGLProgram() != 0)
            return;
        if (++failures <= 3)
            ADD_FAILURE() << description << "\n" << console.Get() << "\n" << entry.code;
    }

    // Compiles every program of every shader.
    void CompileEveryProgram(bool es3)
    {
        for (const std::string& name : SurfaceShaders::ShaderNames())
            for (const SurfaceShaders::Program& made : SurfaceShaders::MakePrograms(name))
            {
                // The loop asks for native shadow variants only of a device with comparison samplers.
                const bool native
                    = std::find(made.keywords.begin(), made.keywords.end(), "SHADOWS_NATIVE") != made.keywords.end();
                if (native && !GetGraphicsCaps().hasNativeShadowMap)
                    continue;
                std::string description = name + " " + made.lightMode;
                for (const std::string& keyword : made.keywords)
                    description += " " + keyword;
                Compile(description, made.entry, es3);
            }
        for (const InternalShaders::NamedEntry& made : InternalShaders::ProgramEntries())
            Compile(made.shaderName, made.entry, es3);
        EXPECT_EQ(0, failures) << "of " << compiled;
        EXPECT_GT(compiled, 1000);
    }

    int failures = 0;
    int compiled = 0;
};
} // namespace

TEST_F(SurfaceShadersGLESTest, EveryProgramCompilesAtOpenGLES2)
{
    CompileEveryProgram(false);
}

TEST_F(SurfaceShadersGLESTest, EveryProgramCompilesAtOpenGLES3)
{
    Start(kGfxLevelES3);
    CompileEveryProgram(true);
}
