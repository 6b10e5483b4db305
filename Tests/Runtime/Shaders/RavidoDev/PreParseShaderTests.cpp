#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/ShaderScanner.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderTextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RavidoDev::ParserPass;
using RavidoDev::ParserShaderState;

namespace
{
typedef ShaderTextTest PreParseShaderTest;

const char* const kSkinnyShader = "Shader \"T\" { SubShader { Pass { } } }";

std::string WithSubProgram(const std::string& subProgram)
{
    return "Shader \"T\" { SubShader { Pass { Program \"vp\" { " + subProgram + " } } } }";
}

TEST_F(PreParseShaderTest, TextsOutsideTheGrammarFailAtTheOffendingLine)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        { "Shader \"T\" { SubShader { Pass {\nSetTexture [_T]\nZWrite Off } } }", 3 },
        { "Shader \"T\" {\nSubShader { Pass { } }\nFallback 3 }", 3 },
        { "Shader \"T\" { SubShader {\nPass {\n", 3 },
        { "Shader \"T\" { SubShader { Pass { } } } extra", 1 },
        { "Shader \"T\" { SubShader { } }", 1 },
        { "Shader \"T\" { SubShader { Pass { Stencil { Ref 1 \n", 2 },
        { "", 1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(nullptr, Parse(c.text)) << c.text;
        EXPECT_TRUE(HasMessage("Parse error: syntax error", false, c.line)) << c.text << "\n" << AllMessages();
        EXPECT_EQ(0, RavidoDev::ParserStateStackSize()) << c.text;
    }
}

TEST_F(PreParseShaderTest, ParseAfterAFailureStartsFromTheDefaultState)
{
    EXPECT_EQ(nullptr,
        Parse("Shader \"T\" { Category { ZTest Greater Cull Off SubShader { Color (1,1,1,1) Pass { "
              "ZWrite Off Pass"));
    ParsedShaderPtr shader = Parse(kSkinnyShader);
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    const ParserShaderState& state = pass->state;
    EXPECT_EQ(4.0f, state.zTest.val);
    EXPECT_EQ(-1, state.zTest.ref);
    EXPECT_EQ(1.0f, state.zWrite.val);
    EXPECT_EQ(2.0f, state.cull.val);
    EXPECT_EQ(0.0f, state.color.x.val);
    EXPECT_EQ(1.1f, state.color.w.val);
    EXPECT_EQ(15.0f, state.colorMask.val);
    EXPECT_EQ(8.0f, state.stencilBack.comp.val);
    EXPECT_EQ(255.0f, state.stencilReadMask.val);
    EXPECT_EQ(RavidoDev::GetFastPropertyIndexByName("velto_FogStart"), state.fogStart.ref);
    EXPECT_EQ(-1, state.fogMode);
    EXPECT_EQ(-1, state.gpuProgramID);
    EXPECT_EQ(0, RavidoDev::ParserStateStackSize());
}

TEST_F(PreParseShaderTest, DeepNestingRunsOutOfParserStack)
{
    std::string text = "Shader \"T\" { ";
    for (int level = 0; level < 10000; ++level)
        text += "Category { ";
    EXPECT_EQ(nullptr, Parse(text));
    EXPECT_TRUE(HasMessage("Parse error: memory exhausted", false)) << AllMessages();
    EXPECT_EQ(0, RavidoDev::ParserStateStackSize());
}

TEST_F(PreParseShaderTest, ErrorDirectiveFailsTheShaderYetLeavesATree)
{
    ParsedShaderPtr shader = Parse("Shader \"T\" {\n#error no luck\nSubShader { Pass { } } }");
    ASSERT_NE(nullptr, shader) << AllMessages();
    EXPECT_TRUE(m_Errors.HasErrors());
    EXPECT_TRUE(HasMessage("no luck", false, 2)) << AllMessages();
    EXPECT_EQ(1u, shader->subShaders.size());
}

TEST_F(PreParseShaderTest, OtherPlatformsSubProgramsAreDropped)
{
    const struct
    {
        int renderer;
        const char* subProgram;
        size_t kept;
    } cases[] = {
        { kGfxRendererOpenGLES20, "SubProgram \"gles3 \" { GpuProgramIndex 3 }", 0 },
        { kGfxRendererOpenGLES20, "SubProgram \"gles gles3 \" { GpuProgramIndex 3 }", 1 },
        { kGfxRendererOpenGLES20, "SubProgram { GpuProgramIndex 3 }", 1 },
        { 1, "SubProgram \"d3d11\" { GpuProgramIndex 3 }", 0 },
        { 2, "SubProgram \"d3d11\" { GpuProgramIndex 3 }", 1 },
        { kGfxRendererNull, "SubProgram \"anything\" { GpuProgramIndex 3 }", 1 },
    };
    for (const auto& c : cases)
    {
        ParsedShaderPtr shader = Parse(WithSubProgram(c.subProgram), c.renderer);
        const ParserPass* pass = OnlyPass(shader.get());
        ASSERT_NE(nullptr, pass) << c.subProgram << "\n" << AllMessages();
        ASSERT_NE(nullptr, pass->programs[1]);
        ASSERT_EQ(c.kept, pass->programs[1]->subPrograms.size()) << c.renderer << " " << c.subProgram;
        if (c.kept == 1)
        {
            EXPECT_EQ(3, pass->programs[1]->subPrograms[0]->gpuProgramIndex);
        }
    }
}

TEST_F(PreParseShaderTest, TheNullDeviceKeepsOneGLESFormOfAProgram)
{
    const struct
    {
        int renderer;
        const char* subPrograms;
        std::vector<int> kept;
    } cases[] = {
        { kGfxRendererNull, "SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram \"gles3 \" { GpuProgramIndex 2 }",
            { 2 } },
        { kGfxRendererNull, "SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram \"gles \" { GpuProgramIndex 3 }",
            { 1, 3 } },
        { kGfxRendererNull,
            "SubProgram \"gles3 \" { GpuProgramIndex 2 } SubProgram \"d3d11\" { GpuProgramIndex 5 } "
            "SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram { GpuProgramIndex 6 }",
            { 2, 5, 6 } },
        { kGfxRendererNull,
            "SubProgram \"gles gles3 \" { GpuProgramIndex 4 } SubProgram \"gles \" { GpuProgramIndex 1 }", { 4 } },
        // GLES 3 blocks first, as the builder writes them: the GLES 2 ones after them are passed over.
        { kGfxRendererNull,
            "SubProgram \"gles3 \" { GpuProgramIndex 2 } SubProgram \"gles3 \" { GpuProgramIndex 4 } "
            "SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram \"gles \" { GpuProgramIndex 3 }",
            { 2, 4 } },
        // Only the null device takes every platform's blocks; the GLES devices filter by their names.
        { kGfxRendererOpenGLES20,
            "SubProgram \"gles \" { GpuProgramIndex 1 } SubProgram \"gles gles3 \" { GpuProgramIndex 4 }", { 1, 4 } },
    };
    for (const auto& c : cases)
    {
        ParsedShaderPtr shader = Parse(WithSubProgram(c.subPrograms), c.renderer);
        const ParserPass* pass = OnlyPass(shader.get());
        ASSERT_NE(nullptr, pass) << c.subPrograms << "\n" << AllMessages();
        ASSERT_NE(nullptr, pass->programs[1]);
        std::vector<int> kept;
        for (const RavidoDev::ParserSubProgram* subProgram : pass->programs[1]->subPrograms)
            kept.push_back(subProgram->gpuProgramIndex);
        EXPECT_EQ(c.kept, kept) << c.renderer << " " << c.subPrograms;
    }
}

TEST_F(PreParseShaderTest, PlatformNamesTellTheGLESFormTheyServe)
{
    const struct
    {
        const char* platforms;
        int form;
    } cases[] = {
        { nullptr, 0 },
        { "", 0 },
        { "gles ", 2 },
        { "  gles", 2 },
        { "gles3 ", 3 },
        { "gles gles3 ", 3 },
        { "gles3 gles", 3 },
        { "glesx gles3x", 0 },
        { "d3d11 glcore", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.form, ClassifyGLESForm(c.platforms)) << (c.platforms != nullptr ? c.platforms : "(none)");
}

TEST_F(PreParseShaderTest, PlatformFilterOnTheOpenGLFamily)
{
    SetPlatformNames("gles3 ");
    EXPECT_TRUE(ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLES3x, "gles "));
    EXPECT_FALSE(ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLES3x, "gles3 "));
    EXPECT_FALSE(ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLES3x, nullptr));
    SetPlatformNames(nullptr);
    EXPECT_TRUE(ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLCore, "glcore "));
    EXPECT_FALSE(ComputeIgnoreCurrentSubProgram(1, "d3d9 d3d11"));
}

TEST_F(PreParseShaderTest, ParseAfterOneStoppedInsideASkippedBlockKeepsItsSubPrograms)
{
    EXPECT_EQ(nullptr, Parse(WithSubProgram("SubProgram \"gles3 \" { GpuProgramIndex 3 ")));
    ParsedShaderPtr shader = Parse(WithSubProgram("SubProgram { GpuProgramIndex 4 }"));
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    ASSERT_NE(nullptr, pass->programs[1]);
    EXPECT_EQ(1u, pass->programs[1]->subPrograms.size());
}

TEST_F(PreParseShaderTest, ByteOrderMarkIsSkippedOnlyWhenWhole)
{
    ParsedShaderPtr marked = Parse(std::string("\xEF\xBB\xBF") + kSkinnyShader);
    ASSERT_NE(nullptr, marked) << AllMessages();
    EXPECT_EQ("T", marked->name);
    EXPECT_EQ(nullptr, Parse(std::string("\xEF\xBB") + kSkinnyShader));
    EXPECT_TRUE(HasMessage("Parse error: syntax error", false, 1)) << AllMessages();
}

TEST_F(PreParseShaderTest, TokensLargerThanTheTextStackParse)
{
    const std::string code(100000, 'x');
    ParsedShaderPtr shader = Parse(WithSubProgram("SubProgram { \"" + code + "\" }"));
    const ParserPass* pass = OnlyPass(shader.get());
    ASSERT_NE(nullptr, pass) << AllMessages();
    EXPECT_EQ(code.size(), pass->programs[1]->subPrograms[0]->programCode.size());
    // Left on the parser stack by the syntax error, the large texts are freed with the parse.
    EXPECT_EQ(nullptr, Parse("Shader \"" + code + "\" { SubShader { Pass { UsePass \"" + code + "\" UsePass 1"));
}

TEST_F(PreParseShaderTest, ScannerOutOfMemoryFailsTheParse)
{
    RavidoDev::SetScannerAllocationLimit(1);
    ParsedShaderPtr shader = Parse(kSkinnyShader);
    RavidoDev::SetScannerAllocationLimit(0);
    EXPECT_EQ(nullptr, shader);
    EXPECT_TRUE(HasMessage("Parse error: out of dynamic memory in yy_scan_bytes()", false)) << AllMessages();
    EXPECT_EQ(0, RavidoDev::ParserStateStackSize());
    EXPECT_EQ(nullptr, RavidoDev::g_ParserAllocator);
    EXPECT_NE(nullptr, Parse(kSkinnyShader)) << AllMessages();
}
} // namespace
