#pragma once

#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPassContext.h"

// Adds keywords (a material's) to the pass context's for as long as the scope lasts; the
// context's own keywords come back however the pass set-up returns.
class ScopedContextKeywords
{
public:
    ScopedContextKeywords(ShaderPassContext& context, const ShaderKeywordSet& added)
        : m_Context(context)
        , m_Saved(context.keywords)
    {
        context.keywords.Merge(added);
    }
    ~ScopedContextKeywords() { m_Context.keywords = m_Saved; }
    ScopedContextKeywords(const ScopedContextKeywords&) = delete;
    ScopedContextKeywords& operator=(const ScopedContextKeywords&) = delete;

private:
    ShaderPassContext& m_Context;
    ShaderKeywordSet m_Saved;
};
