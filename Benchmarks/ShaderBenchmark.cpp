// The cost of turning shader text into its parse tree, over a 1 MiB shader of 2,000 compiled
// sub-programs. Two pairs, each against its bound in the same run: the whole pre-parse beside the
// scanner alone over the same text (what the grammar and the tree add to scanning), and the
// scanner beside a plain loop counting the text's line breaks (one pass over the bytes, the floor
// of any scanner).
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/PreParseShader.h"
#include "Runtime/Shaders/RavidoDev/ShaderScanner.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include "RavidoDevGenerated/ShaderGrammarTokens.h"
#include "Tests/Runtime/Shaders/ComputeRecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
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

// A visibility expression of ten operators over three inputs, and the same test written in C++
// over the same inputs, found by name as the evaluator finds them.
const char kTenOperators[] = "input.a > 1 && input.b < 5 || !(input.c == 2) && input.a + input.b * 2 >= 3";

ProceduralMaterial& VisibilityMaterial()
{
    static ProceduralMaterial* s_Material = []
    {
        ProceduralMaterial* material
            = VELTO_NEW(ProceduralMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        const char* names[] = { "a", "b", "c", "shown" };
        const float values[] = { 2.0f, 7.0f, 2.0f, 0.0f };
        for (int i = 0; i < 4; ++i)
        {
            SubstanceInput input;
            input.name = names[i];
            input.value.scalar[0] = values[i];
            material->GetProceduralData().m_Inputs.push_back(input);
        }
        material->FindSubstanceInput("shown")->visibleIf = kTenOperators;
        return material;
    }();
    return *s_Material;
}

void BM_VisibleIfExpression(benchmark::State& state)
{
    const ProceduralMaterial& material = VisibilityMaterial();
    for (auto _ : state)
        benchmark::DoNotOptimize(material.IsProceduralInputVisible("shown"));
}

void BM_VisibleIfInCpp(benchmark::State& state)
{
    const ProceduralMaterial& material = VisibilityMaterial();
    for (auto _ : state)
    {
        const float a = material.FindSubstanceInput("a")->value.scalar[0];
        const float b = material.FindSubstanceInput("b")->value.scalar[0];
        const float c = material.FindSubstanceInput("c")->value.scalar[0];
        benchmark::DoNotOptimize((a > 1 && b < 5) || (!(c == 2) && a + b * 2 >= 3));
    }
}

// A value set by name and a dispatch on the recording device, against copying the value into the
// constant-buffer block alone.
const int kConstantBufferBytes = 256;

void BM_ComputeSetValueAndDispatch(benchmark::State& state)
{
    ComputeRecordingDevice device(kGfxRendererMetal);
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    GetGraphicsCaps().hasComputeShaders = true;
    ComputeShaderVariant variant;
    variant.targetRenderer = kGfxRendererMetal;
    ComputeShaderKernel kernel;
    kernel.name = RavidoDev::FastPropertyName("CSMain");
    kernel.code.assign(4, 0);
    ComputeShaderResource used;
    used.name = RavidoDev::FastPropertyName("Globals");
    used.bindPoint = 0;
    kernel.cbs.push_back(used);
    variant.kernels.push_back(kernel);
    ComputeShaderCB buffer;
    buffer.name = used.name;
    buffer.byteSize = kConstantBufferBytes;
    for (int i = 0; i < 8; ++i)
    {
        ComputeShaderParam param;
        param.name = RavidoDev::FastPropertyName(("_Value" + std::to_string(i)).c_str());
        param.offset = i * 16;
        buffer.params.push_back(param);
    }
    variant.constantBuffers.push_back(buffer);
    ComputeShader* shader = VELTO_NEW(ComputeShader, kMemShader)(kMemShader, kCreateObjectDefault);
    shader->GetVariants().push_back(variant);
    shader->CreateRuntimeData();
    const RavidoDev::FastPropertyName last("_Value7");
    const float value[4] = { 1, 2, 3, 4 };
    for (auto _ : state)
    {
        shader->SetValueParam(last, 16, value);
        shader->DispatchComputeShader(0, 1, 1, 1);
    }
    shader->DestroyRuntimeData();
    VELTO_DELETE(shader, kMemShader);
    SetGfxDevice(previous);
}

void BM_ConstantBufferMemcpy(benchmark::State& state)
{
    uint8_t block[kConstantBufferBytes] = {};
    const float value[4] = { 1, 2, 3, 4 };
    for (auto _ : state)
    {
        memcpy(block + 7 * 16, value, sizeof(value));
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_VisibleIfExpression);
BENCHMARK(BM_VisibleIfInCpp);
BENCHMARK(BM_ComputeSetValueAndDispatch);
BENCHMARK(BM_ConstantBufferMemcpy);

void PrintRatios(const RatioReporter& reporter)
{
    const RatioLine lines[] = { { "BM_PreParseShader", "BM_ScannerAlone", "scans only: no grammar, no tree" },
        { "BM_ScannerAlone", "BM_CountLineBreaks", "one pass counting line breaks: no tokens" },
        { "BM_VisibleIfExpression", "BM_VisibleIfInCpp", "the condition compiled in C++: nothing parsed" },
        { "BM_ComputeSetValueAndDispatch", "BM_ConstantBufferMemcpy",
            "a copy of the values: no look-up, no dispatch" } };
    printf("\nmeasured time / bound time (%zu bytes, %d sub-programs)\n", ShaderText().size(), kSubProgramCount);
    for (const RatioLine& line : lines)
    {
        RatioSummary ratio;
        if (reporter.Ratio(line.measured, line.reference, ratio))
            printf("  %-27s / %-21s %s%s\n", line.measured + 3, line.reference + 3, ratio.Text().c_str(),
                ReferenceDiffers(line.differs).c_str());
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
    const int status = RunBenchmarksWithRatios(&argc, argv, PrintRatios);
    shadertag::Cleanup();
    keywords::Cleanup();
    MemoryManager::StaticDestroy();
    return status;
}
