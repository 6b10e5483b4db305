#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/ParsedShaderConversion.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

#include <gtest/gtest.h>

using RavidoDev::IntShader;

namespace
{
std::vector<std::vector<uint8_t>> s_ConversionTestEntries;

bool GetConversionTestBlobData(const Shader*, unsigned index, const uint8_t*& data, unsigned& length)
{
    data = nullptr;
    length = 0;
    if (index >= s_ConversionTestEntries.size())
        return false;
    data = s_ConversionTestEntries[index].data();
    length = unsigned(s_ConversionTestEntries[index].size());
    return true;
}

const char* GetConversionTestShaderName(const Shader*)
{
    return "TestShader";
}

bool IsConversionTestShaderPersistent(const Shader*)
{
    return true;
}

const RavidoDev::ShaderAssetAccess kConversionTestAccess
    = { &GetConversionTestBlobData, &GetConversionTestShaderName, &IsConversionTestShaderPersistent };

IntShader* s_ConversionTestFoundShader = nullptr;
bool FindShaderForConversionTest(const std::string& name, std::vector<PPtr<Shader>>&, bool, IntShader*& runtime)
{
    runtime = s_ConversionTestFoundShader;
    return name == "Some/Shader" && s_ConversionTestFoundShader != nullptr;
}

struct IntShaderDeleter
{
    void operator()(IntShader* shader) const { VELTO_DELETE(shader, kMemShader); }
};
typedef std::unique_ptr<IntShader, IntShaderDeleter> IntShaderPtr;

struct ParserShaderDeleterForConversion
{
    void operator()(RavidoDev::ParserShader* shader) const { VELTO_DELETE(shader, kMemShader); }
};
} // namespace

// Shader texts whose programs are entries 0 (vertex) and 1 (fragment) of a blob (entry 2 is cut
// short), parsed without a shader asset (messages name "<unknown shader>") on a
// recording OpenGL ES 2.0 device that lists "gles ".
class ParsedShaderConversionTest : public ShaderProgramTest
{
protected:
    void SetUp() override
    {
        ShaderProgramTest::SetUp();
        m_SavedName = RavidoDev::g_LastParsedShaderName;
        m_SavedCaps = GetGraphicsCaps().gles;
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles.shaderRendererNameCount = 1;
        gles.shaderRendererNames[0] = "gles ";
        ShaderDataWriter::GpuProgramEntry vertex;
        vertex.code = "vertex";
        vertex.bindings = { { 0, 0 } };
        ShaderDataWriter::GpuProgramEntry fragment;
        fragment.code = "fragment";
        ShaderDataWriter::ConstantBlock loose;
        ShaderDataWriter::ConstantBlock perDraw;
        perDraw.name = "PerDraw";
        perDraw.size = 20;
        fragment.blocks = { loose, perDraw };
        s_ConversionTestEntries
            = { ShaderDataWriter::WriteGpuProgramEntry(vertex), ShaderDataWriter::WriteGpuProgramEntry(fragment) };
        std::vector<uint8_t> truncated = ShaderDataWriter::WriteGpuProgramEntry(vertex);
        truncated.resize(12);
        s_ConversionTestEntries.push_back(truncated);
        RavidoDev::SetShaderAssetAccess(&kConversionTestAccess);
        RavidoDev::SetRavidoDevShaderFinder(&FindShaderForConversionTest);
    }
    void TearDown() override
    {
        RavidoDev::SetRavidoDevShaderFinder(nullptr);
        RavidoDev::SetShaderAssetAccess(nullptr);
        s_ConversionTestEntries.clear();
        s_ConversionTestFoundShader = nullptr;
        GetGraphicsCaps().gles = m_SavedCaps;
        RavidoDev::g_LastParsedShaderName = m_SavedName;
        ShaderProgramTest::TearDown();
    }

    static std::string PassText(const std::string& body, int vertexEntry = 0)
    {
        return "Pass { " + body + " Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex "
            + std::to_string(vertexEntry) + " } } Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 1 } } }";
    }

    IntShaderPtr Parse(const std::string& text)
    {
        m_Errors.Clear();
        RavidoDev::ParserShader* tree = nullptr;
        IntShader* runtime = ParseShader(text.data(), unsigned(text.size()), m_Dependencies, false, &tree, m_Errors,
            kGfxRendererOpenGLES20, nullptr);
        std::unique_ptr<RavidoDev::ParserShader, ParserShaderDeleterForConversion> owned(tree);
        return IntShaderPtr(runtime);
    }

    bool HasMessage(const std::string& message, bool warning) const
    {
        for (const ShaderErrors::ShaderError& error : m_Errors.GetErrors())
        {
            if (error.message == message && error.warning == warning)
                return true;
        }
        return false;
    }

    ShaderErrors m_Errors;
    std::vector<PPtr<Shader>> m_Dependencies;

private:
    VeltoStr m_SavedName;
    GraphicsCapsGLES m_SavedCaps;
};

TEST_F(ParsedShaderConversionTest, BlobEntriesBecomeCompiledSubPrograms)
{
    IntShaderPtr shader = Parse("Shader \"T\" { SubShader { " + PassText("Name \"Base\"") + " } }");
    ASSERT_NE(nullptr, shader);
    ASSERT_EQ(1, shader->GetSubShaderCount());
    RavidoDev::Pass* pass = shader->GetSubShader(0).GetPass(0);
    EXPECT_EQ(VeltoStr("BASE"), pass->GetName());
    RavidoDev::Program* vertex = pass->GetState().m_Programs[kShaderVertex];
    ASSERT_NE(nullptr, vertex);
    ASSERT_EQ(1, vertex->GetSubProgramCount());
    ASSERT_NE(nullptr, vertex->GetSubProgram(0)->GetGpuProgram()) << "the first variant compiles at once";
    EXPECT_EQ("vertex", static_cast<FakeShaderGpuProgram*>(vertex->GetSubProgram(0)->GetGpuProgram())->source);
}

TEST_F(ParsedShaderConversionTest, EntriesThatDoNotDecodeAreReported)
{
    struct Case
    {
        int entry;
        const char* warning;
    };
    const Case cases[] = {
        { 2, "Failed to load GpuProgram from binary shader data in '<unknown shader>'." },
        { 9, "Failed to find expected binary shader data in '<unknown shader>'." },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        IntShaderPtr shader = Parse("Shader \"T\" { SubShader { " + PassText("", c.entry) + " } }");
        EXPECT_TRUE(console.Contains(c.warning)) << c.entry << console.Get();
    }
}

TEST_F(ParsedShaderConversionTest, UsePassNeedsAShaderAndAPassName)
{
    {
        ConsoleCapture console;
        IntShaderPtr shader
            = Parse("Shader \"T\" { SubShader { UsePass \"Name\" } SubShader { " + PassText("") + " } }");
        ASSERT_NE(nullptr, shader);
        EXPECT_EQ(1, shader->GetSubShaderCount());
        EXPECT_TRUE(HasMessage("UsePass: unable to separate shader/passname part in 'Name'", false));
    }
    IntShaderPtr other = Parse("Shader \"Some/Shader\" { SubShader { " + PassText("Name \"Pass\"") + " } }");
    ASSERT_NE(nullptr, other);
    s_ConversionTestFoundShader = other.get();
    IntShaderPtr lower
        = Parse("Shader \"T\" { SubShader { UsePass \"Some/Shader/pass\" } SubShader { " + PassText("") + " } }");
    ASSERT_NE(nullptr, lower);
    EXPECT_EQ(1, lower->GetSubShaderCount()) << "the lower-case pass part finds nothing";
    IntShaderPtr upper = Parse("Shader \"T\" { SubShader { UsePass \"Some/Shader/PASS\" } }");
    ASSERT_NE(nullptr, upper);
    ASSERT_EQ(1, upper->GetSubShaderCount());
    EXPECT_EQ(other->GetSubShader(0).GetPass(0), upper->GetSubShader(0).GetPass(0));
}

TEST_F(ParsedShaderConversionTest, AShadowCastersUnitOffsetBecomesZero)
{
    struct Case
    {
        const char* offset;
        float factor, units;
    };
    const Case cases[] = { { "Offset 1, 1", 0.0f, 0.0f }, { "Offset 1, 2", 1.0f, 2.0f } };
    for (const Case& c : cases)
    {
        IntShaderPtr shader = Parse("Shader \"T\" { SubShader { "
            + PassText(std::string(c.offset) + " Tags { \"LightMode\"=\"ShadowCaster\" }") + " } }");
        ASSERT_NE(nullptr, shader) << c.offset;
        const RavidoDev::ShaderState& state = shader->GetSubShader(0).GetPass(0)->GetState();
        EXPECT_EQ(c.factor, state.m_Raster.slopeScaledDepthBias.val) << c.offset;
        EXPECT_EQ(c.units, state.m_Raster.depthBias.val) << c.offset;
    }
}

TEST_F(ParsedShaderConversionTest, AShaderWithNothingSupportedIsRejected)
{
    const std::string unsupported
        = "SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } } }";
    ConsoleCapture console;
    IntShaderPtr off = Parse("Shader \"T\" { " + unsupported + " Fallback Off }");
    EXPECT_EQ(nullptr, off);
    EXPECT_TRUE(m_Errors.GetErrors().empty());
    IntShaderPtr on = Parse("Shader \"T\" { " + unsupported + " }");
    EXPECT_EQ(nullptr, on);
    EXPECT_TRUE(HasMessage("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", true));
}

TEST_F(ParsedShaderConversionTest, TheQueueTagAndLightingReachTheRuntimeShader)
{
    IntShaderPtr shader = Parse("Shader \"T\" { SubShader { Tags { \"Queue\"=\"Transparent-1\" } "
        + PassText("Lighting On Tags { \"LightMode\"=\"ForwardBase\" }") + " } }");
    ASSERT_NE(nullptr, shader);
    shader->PostLoad();
    EXPECT_EQ(2999, shader->GetRenderQueue());
    EXPECT_EQ(RavidoDev::kPassVertex, shader->GetSubShader(0).GetPass(0)->GetLightMode());
}

TEST_F(ParsedShaderConversionTest, DeferredPassesAreDroppedByTheWordAfterATagRegistryRestart)
{
    ASSERT_FALSE(GetGraphicsCaps().hasDeferredShading);
    IntShaderPtr deferred = Parse(
        "Shader \"T\" { SubShader { " + PassText("Tags { \"LightMode\"=\"Deferred\" }") + " " + PassText("") + " } }");
    ASSERT_NE(nullptr, deferred);
    EXPECT_EQ(1, deferred->GetSubShader(0).GetPassCount());
    // After a restart the first new word takes the id "Deferred" had.
    Restart();
    shadertag::GetShaderTagID("ForwardBase");
    IntShaderPtr forward
        = Parse("Shader \"T\" { SubShader { " + PassText("Tags { \"LightMode\"=\"ForwardBase\" }") + " } }");
    ASSERT_NE(nullptr, forward);
    EXPECT_EQ(1, forward->GetSubShader(0).GetPassCount());
}

TEST_F(ParsedShaderConversionTest, AFallbackToItselfIsRefusedWithAWarning)
{
    IntShaderPtr shader = Parse("Shader \"Self\" { SubShader { " + PassText("") + " } Fallback \"Self\" }");
    ASSERT_NE(nullptr, shader);
    EXPECT_TRUE(shader->GetFallbackName().empty());
    EXPECT_TRUE(HasMessage("can't fallback to the same shader name 'Self'", true));
}
