// A shader's RavidoDev text through the scanner and the grammar into its parse tree, as an OpenGL
// ES 2.0 device that lists the platform name "gles ". Shader texts come from bundles and scripts,
// so any bytes may be there: every input must end in a tree, or in none with errors, and leave
// the parse context as it found it.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/PreParseShader.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdlib>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    // Fresh registries per input, so words of earlier inputs neither pile up nor change ids.
    keywords::Cleanup();
    shadertag::Cleanup();
    keywords::Initialize();
    shadertag::Initialize();
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    gles.shaderRendererNames[0] = "gles ";
    gles.shaderRendererNameCount = 1;

    ShaderErrors errors;
    RavidoDev::ParserShader* shader = PreParseShader(
        reinterpret_cast<const char*>(data), static_cast<unsigned>(size), kGfxRendererOpenGLES20, errors);
    Check(shader != nullptr || errors.HasErrors());
    Check(RavidoDev::ParserStateStackSize() == 0);
    Check(RavidoDev::g_ParserAllocator == nullptr && RavidoDev::g_ParserCurrentShader == nullptr);
    for (RavidoDev::ParserProgram* program : RavidoDev::g_ParserPassPrograms)
        Check(program == nullptr);
    if (shader != nullptr)
    {
        for (const RavidoDev::ParserSubShader* subShader : shader->subShaders)
            Check(!subShader->passes.empty());
    }
    VELTO_DELETE(shader, kMemShader);
    return 0;
}
