#include "Runtime/Shaders/RavidoDevModule.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <deque>

namespace RavidoDev
{
int32_t g_GlobalMaximumShaderLOD = kNoShaderLODLimit;
VeltoStr g_LastParsedShaderName;
} // namespace RavidoDev

namespace
{
typedef std::deque<RavidoDev::ParserShaderState*, stl_allocator<RavidoDev::ParserShaderState*, kMemShader>>
    ParserStateStack;

// Present while the module's registries exist.
struct ModuleMarker
{
    ParserStateStack parserStates;
};
ModuleMarker* s_Module = nullptr;
bool s_Initialized = false;

RegisterRuntimeInitializeAndCleanup s_RavidoDevModuleCallbacks(
    &RavidoDev::StaticInitializeRavidoDevModule, &RavidoDev::StaticCleanupRavidoDevModule, 0);

ParserStateStack& GetParserStates()
{
    if (s_Module == nullptr)
        RavidoDev::StaticInitializeRavidoDevModule(nullptr);
    return s_Module->parserStates;
}
} // namespace

namespace RavidoDev
{
void StaticInitializeRavidoDevModule(void*)
{
    if (s_Module != nullptr)
        return;
    s_Module = VELTO_NEW(ModuleMarker, kMemShader)();
    keywords::Initialize();
    shadertag::Initialize();
    SetSubProgramResolver(&ResolveSubProgramForDevice);
}

void StaticCleanupRavidoDevModule(void*)
{
    if (s_Module == nullptr)
        return;
    s_Module->parserStates.clear();
    keywords::Cleanup();
    shadertag::Cleanup();
    SetSubProgramResolver(nullptr);
    VELTO_DELETE(s_Module, kMemShader);
    s_Module = nullptr;
}

void InitRavidoDev()
{
    if (s_Initialized)
        return;
    s_Initialized = true;
    g_GlobalMaximumShaderLOD = kNoShaderLODLimit;
}

void CleanupRavidoDev()
{
    s_Initialized = false;
    VeltoStr().swap(g_LastParsedShaderName);
}

bool IsRavidoDevInitialized()
{
    return s_Initialized;
}

void PushParserState(ParserShaderState* state)
{
    GetParserStates().push_back(state);
}

ParserShaderState* PopParserState()
{
    ParserStateStack& states = GetParserStates();
    if (states.empty())
        return nullptr;
    ParserShaderState* top = states.back();
    states.pop_back();
    return top;
}

ParserShaderState* TopParserState()
{
    ParserStateStack& states = GetParserStates();
    return states.empty() ? nullptr : states.back();
}

int ParserStateStackSize()
{
    return static_cast<int>(GetParserStates().size());
}

void ClearParserStateStack()
{
    ParserStateStack().swap(GetParserStates());
}
} // namespace RavidoDev
