// The cost of turning shader text into its parse tree, over a 1 MiB shader of 2,000 compiled
// sub-programs. Two pairs, each against its bound in the same run: the whole pre-parse beside the
// scanner alone over the same text (what the grammar and the tree add to scanning), and the
// scanner beside a plain loop counting the text's line breaks (one pass over the bytes, the floor
// of any scanner).
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/PreParseShader.h"
#include "Runtime/Shaders/RavidoDev/ShaderScanner.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include "RavidoDevGenerated/ShaderGrammarTokens.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
const int kSubProgramCount = 2000;
const size_t kTextSize = 1u << 20;

// Sub-programs as a shader compiler writes them: keywords, parameters and inline code.
const std::string& ShaderText()
{
    static const std::string s_Text = []
    {
        std::string text = "Shader \"Bench/Big\" {\nProperties { _Color (\"Color\", Color) = (1,1,1,1) "
                           "_MainTex (\"Base\", 2D) = \"white\" {} }\nSubShader {\nTags { \"Queue\"=\"Geometry\" }\n"
                           "Pass {\nZTest LEqual Cull Back Blend SrcAlpha OneMinusSrcAlpha\nProgram \"vp\" {\n";
        const size_t perSubProgram = (kTextSize - 400) / kSubProgramCount;
        for (int index = 0; index < kSubProgramCount; ++index)
        {
            std::string sub = "SubProgram \"gles \" {\nKeywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
                              "Bind \"vertex\" Vertex\nVector 0 [_Color]\nMatrix 4 [_Object2World]\n\"";
            const std::string tail = "\"\n}\n";
            std::string code = "uniform vec4 _Color;\nvoid main() {\n";
            while (sub.size() + code.size() + tail.size() + 40 < perSubProgram)
                code += "    gl_Position = gl_Vertex * _Color;\n";
            code += "}\n";
            text += sub + code + tail;
        }
        text += "}\n}\n}\nFallback \"Diffuse\"\n}\n";
        return text;
    }();
    return s_Text;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ShaderText().size()));
}

void BM_PreParseShader(benchmark::State& state)
{
    const std::string& text = ShaderText();
    for (auto _ : state)
    {
        ShaderErrors errors;
        RavidoDev::ParserShader* shader
            = PreParseShader(text.data(), static_cast<unsigned>(text.size()), kGfxRendererOpenGLES20, errors);
        if (shader == nullptr)
        {
            state.SkipWithError("the benchmark shader did not parse");
            break;
        }
        VELTO_DELETE(shader, kMemShader);
    }
    SetBytes(state);
}

void BM_ScannerAlone(benchmark::State& state)
{
    const std::string& text = ShaderText();
    for (auto _ : state)
    {
        ShaderErrors errors;
        RavidoDev::ParserTokenAllocator texts;
        RavidoDev::g_ParserAllocator = &texts;
        RavidoDev::g_ParserCurrentErrors = &errors;
        RavidoDev::SetupLexer(text.data(), static_cast<unsigned>(text.size()));
        int tokens = 0;
        for (int token = yylex(); token != 0; token = yylex())
        {
            ++tokens;
            if (token == TK_IDENTIFIER || token == TK_STRING || token == TK_BRACKETNAME)
                texts.FreeText(yylval.text);
        }
        RavidoDev::TearDownLexer();
        RavidoDev::g_ParserCurrentErrors = nullptr;
        RavidoDev::g_ParserAllocator = nullptr;
        benchmark::DoNotOptimize(tokens);
    }
    SetBytes(state);
}

void BM_CountLineBreaks(benchmark::State& state)
{
    const std::string& text = ShaderText();
    for (auto _ : state)
    {
        size_t lines = 0;
        for (char c : text)
            lines += c == '\n';
        benchmark::DoNotOptimize(lines);
    }
    SetBytes(state);
}

BENCHMARK(BM_PreParseShader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScannerAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLineBreaks)->Unit(benchmark::kMillisecond);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[]
        = { { "BM_PreParseShader", "BM_ScannerAlone" }, { "BM_ScannerAlone", "BM_CountLineBreaks" } };
    printf("\nmeasured time / bound time (%zu bytes, %d sub-programs)\n", ShaderText().size(), kSubProgramCount);
    for (const RatioLine& line : lines)
    {
        RatioSummary ratio;
        if (reporter.Ratio(line.measured, line.reference, ratio))
            printf("  %-18s / %-18s %s\n", line.measured + 3, line.reference + 3, ratio.Text().c_str());
    }
}
} // namespace

// The parse runs with the engine's memory manager and registries up, as at a shader's load.
int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    keywords::Initialize();
    shadertag::Initialize();
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    gles.shaderRendererNames[0] = "gles ";
    gles.shaderRendererNameCount = 1;
    RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    shadertag::Cleanup();
    keywords::Cleanup();
    MemoryManager::StaticDestroy();
    return 0;
}
