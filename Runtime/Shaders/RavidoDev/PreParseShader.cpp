#include "Runtime/Shaders/RavidoDev/PreParseShader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/RavidoDev/ParseContext.h"
#include "Runtime/Shaders/RavidoDev/ShaderGrammar.h"
#include "Runtime/Shaders/RavidoDev/ShaderScanner.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderErrors.h"

#include <climits>
#include <csetjmp>

namespace
{
enum
{
    kScannerFailed = -1,
    // Room for the two end bytes the scanner appends.
    kMaxTextLength = INT_MAX - 2
};

// Runs scanner and grammar over the text. A failure of the scanner's machinery returns here
// through the jump; nothing between the jump and this frame owns memory but the grammar's
// workspace and the parser stack, which the caller discards.
int RunScannerAndGrammar(const char* text, unsigned length)
{
    std::jmp_buf failureJump;
    RavidoDev::g_ScannerFailureJump = &failureJump;
    if (setjmp(failureJump) != 0)
    {
        RavidoDev::g_ScannerFailureJump = nullptr;
        return kScannerFailed;
    }
    RavidoDev::SetupLexer(text, length);
    const int result = yyparse();
    RavidoDev::g_ScannerFailureJump = nullptr;
    return result;
}

void ClearParserStates()
{
    while (RavidoDev::ParserStateStackSize() > 1)
    {
        RavidoDev::ParserShaderState* state = RavidoDev::PopParserState();
        VELTO_DELETE(state, kMemShader);
    }
    RavidoDev::PopParserState();
    RavidoDev::ClearParserStateStack();
}
} // namespace

RavidoDev::ParserShader* PreParseShader(const char* text, unsigned length, int renderer, ShaderErrors& errors)
{
    using namespace RavidoDev;

    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB
        && static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    if (length > kMaxTextLength)
    {
        errors.AddShaderError("Parse error: shader text too long", 0, false);
        return nullptr;
    }
    g_ParserCurrentRendererType = renderer;

    ParserShaderState defaultState;
    CreateDefaultShaderState(defaultState);
    ClearParserStateStack();
    PushParserState(&defaultState);

    g_LastParsedShaderName.reserve(99);
    g_LastParsedShaderName.clear();
    g_ParserCurrentErrors = &errors;
    g_ParserCurrentShader = VELTO_NEW_ALIGNED(ParserShader, kMemShader, 16)();
    // What an earlier parse that stopped half-way left must not reach this one.
    g_ParserIgnoreSubProgram = false;
    DestroyParserPassPrograms();

    int result;
    {
        ParserTokenAllocator tokenTexts;
        g_ParserAllocator = &tokenTexts;
        result = RunScannerAndGrammar(text, length);
        TearDownLexer();
        DiscardGrammarWorkspace();
        g_ParserAllocator = nullptr;
    }
    // A program outside any pass, or of a pass the parse never closed, belongs to nothing.
    DestroyParserPassPrograms();
    g_ParserIgnoreSubProgram = false;

    g_LastParsedShaderName.shrink_to_fit();
    ParserShader* shader = g_ParserCurrentShader;
    g_ParserCurrentErrors = nullptr;
    g_ParserCurrentShader = nullptr;
    ClearParserStates();

    if (result != 0)
        VELTO_DELETE(shader, kMemShader);
    return shader;
}
