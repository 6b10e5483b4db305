#pragma once

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"

#include <cstddef>
#include <vector>

class ShaderErrors;

// What the scanner, the grammar and the platform filter share while one shader text is parsed.
// It is process-wide: one parse at a time, on the main thread.
namespace RavidoDev
{
// Storage for the texts of identifiers, strings and bracket names. Texts that do not fit the
// stack go to its overflow label; those still held when the parse ends (an aborted parse leaves
// some) are freed with the allocator, so no token outlives its parse.
class ParserTokenAllocator
{
public:
    ParserTokenAllocator();
    ~ParserTokenAllocator();
    ParserTokenAllocator(const ParserTokenAllocator&) = delete;
    ParserTokenAllocator& operator=(const ParserTokenAllocator&) = delete;

    // A zero-terminated copy of length bytes of text.
    char* CopyText(const char* text, size_t length);
    void FreeText(char* text);
    size_t GetOverflowTextCount() const { return m_OverflowTexts.size(); }

private:
    StackAllocator m_Stack;
    std::vector<void*> m_OverflowTexts;
};

extern ParserShader* g_ParserCurrentShader;
extern ShaderErrors* g_ParserCurrentErrors;
extern int g_ParserCurrentRendererType;
extern ParserTokenAllocator* g_ParserAllocator;
// The programs of the pass being parsed, by stage.
extern ParserProgram* g_ParserPassPrograms[kParserProgramStageCount];
// Set while the sub-program block being read belongs to another platform.
extern bool g_ParserIgnoreSubProgram;

// Destroys what the program slots hold and empties them.
void DestroyParserPassPrograms();
// The scanner's current line.
int GetParserLine();
// A message of the shader text at the current line.
void AddParserError(const std::string& message, bool warning);
// The truncation toward zero of a number the text gave, clamped to the 32-bit range.
int ParserIntegerPart(float value);
} // namespace RavidoDev

// Whether a compiled sub-program block labelled with the platform names in platforms is meant for
// another platform than renderer's; a block without names is always used.
bool ComputeIgnoreCurrentSubProgram(int renderer, const char* platforms);

// Which of the two GLES forms a sub-program block labelled with platforms serves: 3 when its names
// include "gles3", 2 when they include only "gles", 0 otherwise.
int ClassifyGLESForm(const char* platforms);
// A device that draws nothing (the null device) takes every platform's sub-programs. A program
// that gives its variants in both GLES forms keeps only the GLES 3 ones there, as the GLES 3 device
// does, so a headless player does not build every variant twice.
void DropGLES2FormsServedByGLES3(RavidoDev::ParserProgram& program, int renderer);
// Reports a scanner or grammar failure as "Parse error: message" at the current line.
int yyerror(const char* message);
