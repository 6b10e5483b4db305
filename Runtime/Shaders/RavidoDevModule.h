#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstdint>

// The shader module as a whole: its registries come up at runtime start-up (keywords, then tags,
// then the parser's state stack) and go down at shut-down; InitRavidoDev marks the module ready
// once per run for the graphics start-up and every shader.
namespace RavidoDev
{
struct ParserShaderState;

enum
{
    kNoShaderLODLimit = 2147483647
};

// The highest shader LOD any shader may use.
extern int32_t g_GlobalMaximumShaderLOD;
// The name the last parsed shader text declared, for the console messages about its passes.
extern VeltoStr g_LastParsedShaderName;

// Once per run; a second call does nothing.
void InitRavidoDev();
void CleanupRavidoDev();
bool IsRavidoDevInitialized();

// The parser's render-state stack (used by the parser alone).
void PushParserState(ParserShaderState* state);
// Removes and returns the top; null when the stack is empty.
ParserShaderState* PopParserState();
ParserShaderState* TopParserState();
int ParserStateStackSize();
void ClearParserStateStack();

// The runtime start-up and shut-down of the module's registries (registered at order 0).
void StaticInitializeRavidoDevModule(void*);
void StaticCleanupRavidoDevModule(void*);
} // namespace RavidoDev
