#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/RavidoDev/ShaderState.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace RavidoDev
{
namespace
{
// A selection that keeps finding unusable variants gives up after this many fresh starts.
const int kMaxVariantSelectionRestarts = 9;
// The kind a device gives a combined vertex-and-fragment program, which cannot run without its
// vertex half.
const int kCombinedGpuProgramKind = 6;
} // namespace

ShaderState::~ShaderState()
{
    for (Program*& program : m_Programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

void ShaderState::SetProgram(ShaderType stage, Program* program, const Shader* shader)
{
    if (program == nullptr)
        return;
    if (!program->IsSupported(shader))
    {
        m_HasUnsupportedProgram = true;
        return;
    }
    for (const ShaderKeywordSet& variant : program->GetUnsupportedVariants())
        m_UnsupportedVariants.push_back(variant);
    program->Retain();
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
    program->ComputeSupportsShadows();
}

void ShaderState::RemoveUnsupportedPrograms(const Shader* shader)
{
    if (m_UnsupportedVariants.empty())
        return;
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveVariants(m_UnsupportedVariants);
        if (!program->IsSupported(shader))
            m_HasUnsupportedProgram = true;
    }
}

bool ShaderState::SupportsShadows() const
{
    for (const Program* program : m_Programs)
    {
        if (program != nullptr && program->HasShadowVariants())
            return true;
    }
    return false;
}

void ShaderState::FindSubProgramsToUse(
    const Shader* shader, const Pass* pass, SubProgram* out[kStageCount], const ShaderPassContext& context)
{
    const ShaderKeywordSet& wanted = context.keywords;
    bool marked = false;
    bool gaveUp = false;
    int restarts = 0;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        Program* program = m_Programs[stage];
        if (program == nullptr)
        {
            out[stage] = nullptr;
            continue;
        }
        ShaderKeywordSet used;
        ShaderSnippetResult result = kShaderSnippetOk;
        out[stage] = program->GetMatchingSubProgram(shader, pass, wanted, used, result);
        if (result != kShaderSnippetNotSupported)
            continue;
        marked = true;
        if (restarts == kMaxVariantSelectionRestarts)
        {
            gaveUp = true;
            out[stage] = nullptr;
            continue;
        }
        ++restarts;
        for (Program* other : m_Programs)
        {
            if (other != nullptr)
            {
                other->MarkVariantAsUnsupported(wanted);
                other->MarkVariantAsUnsupported(used);
            }
        }
        for (int i = 0; i < kStageCount; ++i)
            out[i] = nullptr;
        stage = -1;
    }

    bool useFallback = gaveUp;
    if (marked)
    {
        for (Program* program : m_Programs)
        {
            if (program == nullptr)
                continue;
            for (const ShaderKeywordSet& variant : program->GetUnsupportedVariants())
                m_UnsupportedVariants.push_back(variant);
        }
        RemoveUnsupportedPrograms(shader);
        useFallback = useFallback || m_HasUnsupportedProgram;
    }
    SubProgram* fragment = out[kShaderFragment];
    if (out[kShaderVertex] == nullptr && fragment != nullptr && fragment->GetGpuProgram() != nullptr
        && fragment->GetGpuProgram()->GetImplementationKind() == kCombinedGpuProgramKind)
        useFallback = true;
    if (!useFallback)
        return;

    // The error shader's first pass draws instead. Without an error shader nothing is set, and the
    // shader is still reported.
    const ShaderErrorFallback* fallback = GetShaderErrorFallback();
    const ShaderState* errorState
        = fallback != nullptr && fallback->errorShaderState != nullptr ? fallback->errorShaderState() : nullptr;
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        Program* program = errorState != nullptr ? errorState->m_Programs[stage] : nullptr;
        out[stage] = program != nullptr && program->GetSubProgramCount() > 0 ? program->GetSubProgram(0) : nullptr;
        if (out[stage] != nullptr)
            out[stage]->EnsureCompiled();
    }
    if (fallback == nullptr)
        return;
    if (marked && fallback->markStateNotSupported != nullptr)
        fallback->markStateNotSupported(shader);
    else if (!marked && fallback->markHasErrors != nullptr)
        fallback->markHasErrors(shader);
}
} // namespace RavidoDev
