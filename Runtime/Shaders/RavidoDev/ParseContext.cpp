#include "Runtime/Shaders/RavidoDev/ParseContext.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RavidoDev/ParserSubProgram.h"
#include "Runtime/Shaders/ShaderErrors.h"

#include <algorithm>
#include <cstring>

extern int yylineno;

namespace RavidoDev
{
ParserShader* g_ParserCurrentShader = nullptr;
ShaderErrors* g_ParserCurrentErrors = nullptr;
int g_ParserCurrentRendererType = kGfxRendererNull;
ParserTokenAllocator* g_ParserAllocator = nullptr;
ParserProgram* g_ParserPassPrograms[kParserProgramStageCount] = {};
bool g_ParserIgnoreSubProgram = false;

namespace
{
const size_t kTokenStackBlockSize = 32768;
}

ParserTokenAllocator::ParserTokenAllocator()
    : m_Stack(kTokenStackBlockSize, kMemTempOverflow, "ALLOC_TEMP_STRINGS")
{
}

ParserTokenAllocator::~ParserTokenAllocator()
{
    for (void* text : m_OverflowTexts)
        m_Stack.Deallocate(text);
}

char* ParserTokenAllocator::CopyText(const char* text, size_t length)
{
    const int64_t shortFallBefore = m_Stack.GetShortFall();
    char* copy = static_cast<char*>(m_Stack.Allocate(length + 1, 1));
    if (copy == nullptr)
        return nullptr;
    if (m_Stack.GetShortFall() != shortFallBefore)
        m_OverflowTexts.push_back(copy);
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void ParserTokenAllocator::FreeText(char* text)
{
    if (text == nullptr)
        return;
    // Texts are mostly freed last-made first.
    std::vector<void*>::reverse_iterator found = std::find(m_OverflowTexts.rbegin(), m_OverflowTexts.rend(), text);
    if (found != m_OverflowTexts.rend())
        m_OverflowTexts.erase(std::next(found).base());
    m_Stack.Deallocate(text);
}

void DestroyParserPassPrograms()
{
    for (ParserProgram*& program : g_ParserPassPrograms)
        VELTO_DELETE(program, kMemShader);
}

int GetParserLine()
{
    return yylineno;
}

void AddParserError(const std::string& message, bool warning)
{
    if (g_ParserCurrentErrors != nullptr)
        g_ParserCurrentErrors->AddShaderError(message, yylineno, warning);
}

int ParserIntegerPart(float value)
{
    if (!(value > -2147483648.0f))
        return value != value ? 0 : -2147483647 - 1;
    if (value >= 2147483648.0f)
        return 2147483647;
    return static_cast<int>(value);
}
} // namespace RavidoDev

namespace
{
// The one platform name each renderer kind outside the OpenGL family answers to.
const char* FixedPlatformName(int renderer)
{
    switch (renderer)
    {
    case 0:
        return "opengl";
    case 1:
        return "d3d9";
    case 2:
        return "d3d11";
    case 3:
        return "ps3";
    case 6:
        return "xbox360";
    case 12:
        return "psp2";
    case 13:
        return "ps4";
    case 14:
        return "xboxone";
    default:
        return nullptr;
    }
}
} // namespace

bool ComputeIgnoreCurrentSubProgram(int renderer, const char* platforms)
{
    if (platforms == nullptr)
        return false;
    if (IsUnifiedGLRenderer(static_cast<GfxDeviceRenderer>(renderer)))
    {
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        const int count = std::min<int>(gles.shaderRendererNameCount, GraphicsCapsGLES::kMaxShaderRendererNames);
        for (int index = 0; index < count; ++index)
        {
            const char* name = gles.shaderRendererNames[index];
            if (name != nullptr && strstr(platforms, name) != nullptr)
                return false;
        }
        return true;
    }
    const char* name = FixedPlatformName(renderer);
    return name != nullptr && strstr(platforms, name) == nullptr;
}

int ClassifyGLESForm(const char* platforms)
{
    if (platforms == nullptr)
        return 0;
    int form = 0;
    for (const char* word = platforms; *word != '\0';)
    {
        while (*word == ' ')
            ++word;
        const char* end = word;
        while (*end != '\0' && *end != ' ')
            ++end;
        const size_t length = size_t(end - word);
        if (length == 5 && strncmp(word, "gles3", 5) == 0)
            form = 3;
        else if (length == 4 && strncmp(word, "gles", 4) == 0 && form == 0)
            form = 2;
        word = end;
    }
    return form;
}

void DropGLES2FormsServedByGLES3(RavidoDev::ParserProgram& program, int renderer)
{
    if (renderer != kGfxRendererNull)
        return;
    std::vector<RavidoDev::ParserSubProgram*>& subPrograms = program.subPrograms;
    const auto isForm = [](int form)
    { return [form](const RavidoDev::ParserSubProgram* subProgram) { return subProgram->glesForm == form; }; };
    if (std::none_of(subPrograms.begin(), subPrograms.end(), isForm(3))
        || std::none_of(subPrograms.begin(), subPrograms.end(), isForm(2)))
        return;
    const auto kept = std::stable_partition(subPrograms.begin(), subPrograms.end(),
        [](const RavidoDev::ParserSubProgram* subProgram) { return subProgram->glesForm != 2; });
    for (auto it = kept; it != subPrograms.end(); ++it)
        VELTO_DELETE(*it, kMemShader);
    subPrograms.erase(kept, subPrograms.end());
}

int yyerror(const char* message)
{
    RavidoDev::AddParserError(Format("Parse error: %s", message), false);
    return 0;
}
