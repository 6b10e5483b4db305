#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/RavidoDevModule.h"

#include <climits>

namespace RavidoDev
{
namespace
{
const ShaderErrorFallback* s_ShaderErrorFallback = nullptr;

// A sub-program's own copy of code, under the shaders' label.
dynamic_array<uint8_t> CopyCode(const dynamic_array<uint8_t>& code)
{
    dynamic_array<uint8_t> copy(kMemShader);
    copy.assign(code.begin(), code.end());
    return copy;
}

bool ContainsKeywordSet(const dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& set)
{
    for (const ShaderKeywordSet& candidate : sets)
    {
        if (candidate == set)
            return true;
    }
    return false;
}
} // namespace

void SetShaderErrorFallback(const ShaderErrorFallback* fallback)
{
    s_ShaderErrorFallback = fallback;
}

const ShaderErrorFallback* GetShaderErrorFallback()
{
    return s_ShaderErrorFallback;
}

ShaderKeywordSet GetVariantCacheEmptyMarker()
{
    ShaderKeywordSet marker;
    for (int keyword = 0; keyword < 64; ++keyword)
        marker.Enable(keyword);
    return marker;
}

size_t ShaderKeywordSetHash::operator()(const ShaderKeywordSet& set) const
{
    const uint64_t x = uint64_t(set.GetWord(0)) | uint64_t(set.GetWord(1)) << 32;
    const uint64_t a = x + 0x7ED55D16u + (x << 12);
    const uint64_t b = (a ^ 0xC761C23Cu) ^ (a >> 19);
    return uint32_t(b) * 33u + 0x165667B1u;
}

int ComputeKeywordMatch(const ShaderKeywordSet& wanted, const ShaderKeywordSet& candidate)
{
    int shared = 0, missing = 0;
    for (int word = 0; word < ShaderKeywordSet::kWordCount; ++word)
    {
        shared += __builtin_popcount(wanted.GetWord(word) & candidate.GetWord(word));
        missing += __builtin_popcount(candidate.GetWord(word) & ~wanted.GetWord(word));
    }
    return shared - 16 * missing;
}

int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& wanted, const dynamic_array<ShaderKeywordSet>& candidates,
    const dynamic_array<ShaderKeywordSet>* excluded)
{
    int best = -1;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const int score = ComputeKeywordMatch(wanted, candidates[i]);
        if (score <= bestScore)
            continue;
        if (excluded != nullptr && !excluded->empty() && ContainsKeywordSet(*excluded, candidates[i]))
            continue;
        best = int(i);
        bestScore = score;
    }
    return best;
}

void ResolveSubProgramForDevice(SubProgram* subProgram, GpuProgram*& program, const GpuProgramParameters*& params)
{
    program = subProgram != nullptr ? subProgram->GetGpuProgram() : nullptr;
    params = program != nullptr ? &subProgram->GetParams() : nullptr;
}

// ---- SubProgram ----

SubProgram::SubProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code, PropertyNamesSet* names)
    : SubProgram(type, CopyCode(code), names)
{
}

SubProgram::SubProgram(ShaderGpuProgramType type, dynamic_array<uint8_t>&& code, PropertyNamesSet* names)
    : m_Params(VELTO_NEW(GpuProgramParameters, kMemShader)())
    , m_GpuProgram(nullptr)
    , m_ProgramType(type)
    , m_Code(std::move(code))
    , m_ShaderName(g_LastParsedShaderName.c_str())
    , m_Names(names)
{
}

SubProgram::~SubProgram()
{
    DestroyGpuProgram();
    VELTO_DELETE(m_Params, kMemShader);
}

void SubProgram::DestroyGpuProgram()
{
    if (m_GpuProgram == nullptr)
        return;
    if (IsGfxDevice())
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
    m_GpuProgram = nullptr;
}

void SubProgram::EnsureCompiled()
{
    if (m_GpuProgram != nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    CreateGpuProgramOutput output;
    output.SetNames(m_Names);
    m_GpuProgram = device.CreateGpuProgram(m_ProgramType, m_Code, output);
    if (m_GpuProgram != nullptr && m_GpuProgram->IsSupported())
        device.SetGpuProgramName(m_GpuProgram, m_ShaderName.c_str());
    if (output.GetParams() != nullptr)
        *m_Params = *output.GetParams();
    if (output.GetChannelAssigns() != nullptr)
        m_Channels = *output.GetChannelAssigns();
    if (m_GpuProgram != nullptr)
    {
        dynamic_array<uint8_t, 1> released(kMemShader);
        m_Code.swap(released);
        m_ShaderName.clear();
        m_ShaderName.shrink_to_fit();
    }
}

// ---- Program ----

Program::Program(int expectedCount, ShaderType stage)
    : m_SubPrograms(kMemShader)
    , m_KeywordSets(kMemShader)
    , m_HasMarkerEntry(false)
    , m_MarkerEntry(nullptr)
    , m_GpuProgramID(-1)
    , m_Stage(stage)
    , m_UnsupportedVariants(kMemShader)
    , m_HasReceivedSubPrograms(false)
    , m_HasShadowVariants(false)
    , m_RefCount(1)
{
    m_Cache.set_empty_key(GetVariantCacheEmptyMarker());
    if (expectedCount > 0)
    {
        m_SubPrograms.reserve(expectedCount);
        m_KeywordSets.reserve(expectedCount);
    }
}

Program::~Program()
{
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        if (m_SubPrograms[i] != nullptr)
            DestroySubProgramAt(i);
    }
}

void Program::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        Program* self = this;
        VELTO_DELETE(self, kMemShader);
    }
}

// The device hears of the sub-program going (it may hold commands naming it); this layer owns
// the object and frees it.
void Program::DestroySubProgramAt(size_t index)
{
    SubProgram* subProgram = m_SubPrograms[index];
    m_SubPrograms[index] = nullptr;
    if (IsGfxDevice())
        GetGfxDevice().DestroySubProgram(subProgram);
    VELTO_DELETE(subProgram, kMemShader);
}

void Program::AddSubProgram(SubProgram* subProgram)
{
    m_HasReceivedSubPrograms = true;
    GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    if (gpuProgram == nullptr || gpuProgram->IsSupported() || IsNullGfxDevice())
    {
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->GetKeywords());
        return;
    }
    m_UnsupportedVariants.push_back(subProgram->GetKeywords());
    if (IsGfxDevice())
        GetGfxDevice().DestroySubProgram(subProgram);
    VELTO_DELETE(subProgram, kMemShader);
}

SubProgram* Program::FindBestMatchingSubProgram(const ShaderKeywordSet& wanted) const
{
    const int index = FindBestMatchingShaderKeywordSet(wanted, m_KeywordSets, &m_UnsupportedVariants);
    return index >= 0 ? m_SubPrograms[index] : nullptr;
}

bool Program::FindCached(const ShaderKeywordSet& wanted, SubProgram*& found) const
{
    if (wanted == GetVariantCacheEmptyMarker())
    {
        found = m_MarkerEntry;
        return m_HasMarkerEntry;
    }
    VariantCache::const_iterator it = m_Cache.find(wanted);
    if (it == m_Cache.end())
        return false;
    found = it->second;
    return true;
}

void Program::StoreCached(const ShaderKeywordSet& wanted, SubProgram* subProgram)
{
    if (wanted == GetVariantCacheEmptyMarker())
    {
        m_HasMarkerEntry = true;
        m_MarkerEntry = subProgram;
        return;
    }
    m_Cache[wanted] = subProgram;
}

void Program::ClearCache()
{
    m_Cache.clear();
    m_HasMarkerEntry = false;
    m_MarkerEntry = nullptr;
}

SubProgram* Program::GetMatchingSubProgram(const Shader* shader, const Pass* pass, const ShaderKeywordSet& wanted,
    ShaderKeywordSet& used, ShaderSnippetResult& result)
{
    (void)shader, (void)pass;
    result = kShaderSnippetOk;
    used = wanted;
    if (m_SubPrograms.empty() && m_GpuProgramID == -1)
        return nullptr;

    SubProgram* subProgram = nullptr;
    if (FindCached(wanted, subProgram))
    {
        if (subProgram != nullptr)
            used = subProgram->GetKeywords();
        return subProgram;
    }

    subProgram = FindBestMatchingSubProgram(wanted);
    if (subProgram != nullptr)
    {
        used = subProgram->GetKeywords();
        subProgram->EnsureCompiled();
        GpuProgram* gpuProgram = subProgram->GetGpuProgram();
        if ((gpuProgram == nullptr || !gpuProgram->IsSupported()) && !IsNullGfxDevice())
        {
            MarkVariantAsUnsupported(wanted);
            MarkVariantAsUnsupported(used);
            result = kShaderSnippetNotSupported;
            m_HasReceivedSubPrograms = true;
        }
    }
    if (result != kShaderSnippetNotSupported)
        StoreCached(wanted, subProgram);
    return subProgram;
}

void Program::MarkVariantAsUnsupported(const ShaderKeywordSet& keywords)
{
    if (!ContainsKeywordSet(m_UnsupportedVariants, keywords))
        m_UnsupportedVariants.push_back(keywords);
}

void Program::RemoveVariants(const dynamic_array<ShaderKeywordSet>& variants)
{
    ClearCache();
    for (const ShaderKeywordSet& variant : variants)
    {
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (m_KeywordSets[i] != variant)
            {
                ++i;
                continue;
            }
            DestroySubProgramAt(i);
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}

bool Program::IsSupported(const Shader* shader) const
{
    (void)shader;
    return m_HasReceivedSubPrograms && !m_SubPrograms.empty();
}

void Program::ComputeSupportsShadows()
{
    m_HasShadowVariants = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
    {
        if (set.IsEnabled(6) || set.IsEnabled(7) || set.IsEnabled(8))
            m_HasShadowVariants = true;
    }
}
} // namespace RavidoDev
