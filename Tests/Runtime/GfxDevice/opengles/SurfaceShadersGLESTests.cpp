// Every program of the shaders games find by name compiles and links on the system's driver, in
// its GLSL ES 1.00 form on an OpenGL ES 2 context and in its 3.00 form on an OpenGL ES 3 one.
#include "Tests/Runtime/GfxDevice/opengles/GLESProgramTestFixture.h"
#include "Tools/DataWriter/GlslES3Entries.h"
#include "Tools/DataWriter/SurfaceShaders.h"

#include <algorithm>
#include <string>

namespace
{
class SurfaceShadersGLESTest : public GLESProgramTest
{
protected:
    // Compiles every program of every shader; the first few failures name their shader, pass and
    // keywords with the driver's log.
    void CompileEveryProgram(bool es3)
    {
        int failures = 0;
        int compiled = 0;
        for (const std::string& name : SurfaceShaders::ShaderNames())
            for (const SurfaceShaders::Program& made : SurfaceShaders::MakePrograms(name))
            {
                // The loop asks for native shadow variants only of a device with comparison samplers.
                const bool native
                    = std::find(made.keywords.begin(), made.keywords.end(), "SHADOWS_NATIVE") != made.keywords.end();
                if (native && !GetGraphicsCaps().hasNativeShadowMap)
                    continue;
                const ShaderDataWriter::GpuProgramEntry entry
                    = es3 ? GlslES3Entries::MakeES3Entry(made.entry) : made.entry;
                console.Clear();
                GlslGpuProgramGLES gpuProgram(es3 ? kShaderGpuProgramGLES3 : kShaderGpuProgramGLES, entry.code, output);
                ++compiled;
                if (gpuProgram.IsSupported() && gpuProgram.GetGLProgram() != 0)
                    continue;
                if (++failures > 3)
                    continue;
                std::string keywords;
                for (const std::string& keyword : made.keywords)
                    keywords += keyword + " ";
                ADD_FAILURE() << name << " " << made.lightMode << " " << keywords << "\n"
                              << console.Get() << "\n"
                              << entry.code;
            }
        EXPECT_EQ(0, failures) << "of " << compiled;
        EXPECT_GT(compiled, 1000);
    }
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
