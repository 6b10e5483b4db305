#pragma once

#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

// What draw set-up carries: the enabled keywords and a property sheet. The process-wide instance
// holds the globally enabled keywords and the global shader properties.
struct ShaderPassContext
{
    ShaderPassContext()
        : properties(kMemShader)
    {
    }

    // The leading field and the keywords and sheet; the stencil flag stays.
    void CopyFrom(const ShaderPassContext& other)
    {
        reserved = other.reserved;
        keywords = other.keywords;
        properties.CopyFrom(other.properties);
    }

    // Copied along with the rest; nothing reads it yet.
    uint32_t reserved = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet properties;
    // While set, applying a pass sets the whole stencil state, otherwise only the reference.
    uint8_t setFullStencilState = 1;
};

// Built by the start-up pass of runtime statics and destroyed by its shut-down.
extern RuntimeStatic<ShaderPassContext> g_SharedPassContext;
// The shared context, built on first use by code that runs before the start-up pass (tests).
ShaderPassContext& GetSharedPassContext();
