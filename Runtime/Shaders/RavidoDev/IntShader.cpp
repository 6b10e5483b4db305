#include "Runtime/Shaders/RavidoDev/IntShader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/RenderQueue.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace RavidoDev
{
namespace
{
const int kNoRenderPath = -1;
// Passes without a path share this bit while unsupported passes are removed.
const int kPathlessPassBit = 5;
const int kDefaultShaderQueue = 2000;

RavidoDevShaderFinder s_RavidoDevShaderFinder = nullptr;

int RenderPathOfLightMode(int lightMode)
{
    switch (lightMode)
    {
    case kPassVertex:
        return kRenderPathVertexLit;
    case kPassVertexLM:
    case kPassVertexLMRGBM:
        return kRenderPathVertexLitLightmapped;
    case kPassForwardBase:
    case kPassForwardAdd:
        return kRenderPathForward;
    case kPassPrepassBase:
    case kPassPrepassFinal:
        return kRenderPathDeferredLighting;
    case kPassDeferred:
        return kRenderPathDeferredShading;
    default:
        return kNoRenderPath;
    }
}

int FindTagIn(const std::map<int, int>& tags, int tagID)
{
    std::map<int, int>::const_iterator it = tags.find(tagID);
    return it != tags.end() ? it->second : -1;
}

bool IsLitPathMask(int mask)
{
    return (mask & ((1 << kRenderPathVertexLit) | (1 << kRenderPathForward) | (1 << kRenderPathDeferredLighting))) != 0;
}

// The queue of a tag's text, logging text no queue name matches.
void ParseQueueTag(int valueID, int& queue)
{
    const std::string text = shadertag::GetShaderTagName(valueID);
    if (!ParseQueueAndOffset(text, queue))
        ErrorString(("Undefined Queue: '" + text + "'").c_str());
}
} // namespace

void SetRavidoDevShaderFinder(RavidoDevShaderFinder finder)
{
    s_RavidoDevShaderFinder = finder;
}

bool FindRavidoDevShaderRuntime(
    const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool isBaked, IntShader*& runtime)
{
    runtime = nullptr;
    return s_RavidoDevShaderFinder != nullptr && s_RavidoDevShaderFinder(name, dependencies, isBaked, runtime);
}

// ---- SubShader ----

SubShader::SubShader()
    : m_Passes(kMemShader)
    , m_PassCount(0)
    , m_LOD(0)
    , m_PathMask(0)
    , m_HasForwardAddPass(false)
    , m_SupportsFullForwardShadows(false)
    , m_HasLitPass(false)
    , m_CastsShadows(true)
    , m_ShadowCasterPassIndex(-1)
    , m_RenderQueue(-1)
{
}

SubShader::SubShader(const SubShader& other)
    : m_Passes(other.m_Passes)
    , m_PassCount(other.m_PassCount)
    , m_Tags(other.m_Tags)
    , m_LOD(other.m_LOD)
    , m_PathMask(0)
    , m_HasForwardAddPass(false)
    , m_SupportsFullForwardShadows(false)
    , m_HasLitPass(false)
    , m_CastsShadows(other.m_CastsShadows)
    , m_ShadowCasterPassIndex(other.m_ShadowCasterPassIndex)
    , m_RenderQueue(-1)
{
    for (Pass* pass : m_Passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

SubShader* SubShader::CreateFromSubShader(const SubShader& other)
{
    return VELTO_NEW(SubShader, kMemShader)(other);
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.push_back(pass);
    m_PassCount = int(m_Passes.size());
}

void SubShader::RemovePassAt(int index)
{
    m_Passes[index]->Release();
    for (size_t i = size_t(index) + 1; i < m_Passes.size(); ++i)
        m_Passes[i - 1] = m_Passes[i];
    m_Passes.pop_back();
    m_PassCount = int(m_Passes.size());
}

void SubShader::FindShadowCasterPass()
{
    m_ShadowCasterPassIndex = -1;
    for (int i = 0; i < m_PassCount && m_ShadowCasterPassIndex == -1; ++i)
    {
        if (m_Passes[i]->GetTag(shadertag::kLightMode) == shadertag::kShadowCaster)
            m_ShadowCasterPassIndex = i;
    }
}

void SubShader::PostLoad()
{
    m_PathMask = 0;
    m_HasForwardAddPass = false;
    m_SupportsFullForwardShadows = false;
    m_HasLitPass = false;
    bool sawAlways = false;
    for (Pass* pass : m_Passes)
    {
        const int lightMode = pass->GetLightMode();
        const int path = RenderPathOfLightMode(lightMode);
        if (path != kNoRenderPath)
            m_PathMask |= 1 << path;
        m_HasLitPass = IsLitPathMask(m_PathMask);
        if (lightMode == kPassForwardAdd)
        {
            m_HasForwardAddPass = true;
            if (pass->GetState().SupportsShadows() || pass->GetTag(shadertag::kShadowSupport) != -1)
                m_SupportsFullForwardShadows = true;
        }
        if (lightMode == kPassAlways)
            sawAlways = true;
    }
    if (m_PathMask == 0 && sawAlways)
        m_PathMask = (1 << kRenderPathVertexLit) | (1 << kRenderPathForward);
    FindShadowCasterPass();
    if (FindTagIn(m_Tags, shadertag::kForceNoShadowCasting) == shadertag::kTrue)
        m_CastsShadows = false;
    m_RenderQueue = -1;
    const int queue = FindTagIn(m_Tags, shadertag::kQueue);
    if (queue != -1)
        ParseQueueTag(queue, m_RenderQueue);
}

bool SubShader::IsSubShaderSupported()
{
    int removedPaths = 0;
    bool removedAny = false;
    for (int i = 0; i < m_PassCount;)
    {
        Pass* pass = m_Passes[i];
        pass->SetupPassOptions();
        if (pass->IsPassSupported())
        {
            ++i;
            continue;
        }
        const int lightModeTag = pass->GetTag(shadertag::kLightMode);
        if (lightModeTag == -1 || lightModeTag == shadertag::kVertex || lightModeTag == shadertag::kVertexLM
            || lightModeTag == shadertag::kVertexLMRGBM)
            return false;
        const int path = RenderPathOfLightMode(pass->GetLightMode());
        removedPaths |= 1 << (path == kNoRenderPath ? kPathlessPassBit : path);
        RemovePassAt(i);
        removedAny = true;
    }
    if (removedPaths != 0)
    {
        for (int i = 0; i < m_PassCount;)
        {
            const int path = RenderPathOfLightMode(m_Passes[i]->GetLightMode());
            if ((removedPaths & (1 << (path == kNoRenderPath ? kPathlessPassBit : path))) != 0)
                RemovePassAt(i);
            else
                ++i;
        }
    }
    if (m_ShadowCasterPassIndex != -1 && removedAny)
        FindShadowCasterPass();
    if (m_PassCount == 0)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - All passes removed\n", g_LastParsedShaderName.c_str());
        return false;
    }
    return true;
}

void SubShader::FindNamedPasses(const VeltoStr& name, dynamic_array<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
    {
        if (pass->GetName() == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
    }
}

// ---- IntShader ----

IntShader::IntShader()
    : m_PathSubShader { -1, -1, -1, -1, -1 }
    , m_ActiveSubShader(0)
    , m_RenderQueue(kDefaultShaderQueue)
    , m_MaximumLOD(-1)
    , m_IgnoreProjector(false)
    , m_DisableBatching(kDisableBatchingNo)
    , m_HasLitPass(false)
    , m_PropsAffectingStateBlocks(kMemShader)
    , m_DefaultProperties(nullptr)
{
}

IntShader::~IntShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    for (SubShader* subShader : m_SubShaders)
        VELTO_DELETE(subShader, kMemShader);
}

void IntShader::SetDefaultProperties(ShaderPropertySheet* sheet)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

void IntShader::PostLoad()
{
    m_HasLitPass = false;
    for (SubShader* subShader : m_SubShaders)
    {
        subShader->PostLoad();
        m_HasLitPass = m_HasLitPass || subShader->HasLitPass();
    }
    const int lod = m_MaximumLOD == -1 ? g_GlobalMaximumShaderLOD : m_MaximumLOD;
    int active = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        m_PathSubShader[path] = -1;
        for (int i = 0; i < int(m_SubShaders.size()); ++i)
        {
            const SubShader& subShader = *m_SubShaders[i];
            if (subShader.GetPassCount() == 0 || subShader.GetLOD() > lod)
                continue;
            if (active == -1)
                active = i;
            if ((subShader.GetPathMask() & (1 << path)) != 0)
            {
                m_PathSubShader[path] = i;
                break;
            }
        }
        if (path == kRenderPathVertexLitLightmapped)
            continue;
        // A path is served only by a subshader at least as good as those of the earlier paths.
        for (int earlier = 0; earlier < path; ++earlier)
        {
            if (m_PathSubShader[earlier] != -1 && m_PathSubShader[earlier] < m_PathSubShader[path])
                m_PathSubShader[path] = -1;
        }
    }
    m_ActiveSubShader = active == -1 ? 0 : active;

    m_RenderQueue = kDefaultShaderQueue;
    m_IgnoreProjector = false;
    m_DisableBatching = kDisableBatchingNo;
    if (m_SubShaders.empty())
        return;
    const SubShader::TagMap& tags = GetActiveSubShader().GetTags();
    const int queue = FindTagIn(tags, shadertag::kQueue);
    if (queue != -1)
    {
        int parsed = kDefaultShaderQueue;
        ParseQueueTag(queue, parsed);
        m_RenderQueue = parsed;
    }
    m_IgnoreProjector = FindTagIn(tags, shadertag::kIgnoreProjector) == shadertag::kTrue;
    static const int s_DisableBatchingTag = shadertag::GetShaderTagID("DisableBatching");
    static const int s_LodFadingValue = shadertag::GetShaderTagID("LodFading");
    const int disableBatching = FindTagIn(tags, s_DisableBatchingTag);
    if (disableBatching == shadertag::kTrue)
        m_DisableBatching = kDisableBatchingAlways;
    else if (disableBatching != -1 && disableBatching == s_LodFadingValue)
        m_DisableBatching = kDisableBatchingWhenLODFading;
}

void IntShader::SetMaximumShaderLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    PostLoad();
}

int IntShader::GetTag(int tagID, bool currentSubShaderOnly) const
{
    if (m_SubShaders.empty())
        return -1;
    if (currentSubShaderOnly)
        return FindTagIn(GetActiveSubShader().GetTags(), tagID);
    for (const SubShader* subShader : m_SubShaders)
    {
        const int value = FindTagIn(subShader->GetTags(), tagID);
        if (value != -1)
            return value;
    }
    return -1;
}

int IntShader::GetRenderQueue(int subShaderIndex) const
{
    const int queue = m_SubShaders[subShaderIndex]->GetRenderQueue();
    return queue != -1 ? queue : m_RenderQueue;
}

const std::string* IntShader::GetDependency(const std::string& name) const
{
    for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
    {
        if (dependency.first == name)
            return &dependency.second;
    }
    return nullptr;
}

ShaderPropertySheet* IntShader::CreatePropertySheet(MemLabelIdentifier label) const
{
    ShaderPropertySheet* sheet = VELTO_NEW(ShaderPropertySheet, label)(label);
    if (m_DefaultProperties != nullptr)
        sheet->CopyFrom(*m_DefaultProperties);
    return sheet;
}

void IntShader::CreateStateBlocksForKey(
    unsigned key, const ShaderPropertySheet* local, const ShaderPropertySheet* global)
{
    for (SubShader* subShader : m_SubShaders)
    {
        for (int i = 0; i < subShader->GetPassCount(); ++i)
            subShader->GetPass(i)->GetState().BuildDeviceStates(key, local, global);
    }
}

void IntShader::RemoveUnsupportedSubShaders()
{
    for (int i = int(m_SubShaders.size()) - 1; i >= 0; --i)
    {
        if (m_SubShaders[i]->IsSubShaderSupported())
            continue;
        VELTO_DELETE(m_SubShaders[i], kMemShader);
        m_SubShaders.erase(m_SubShaders.begin() + i);
    }
}

void IntShader::ResolveFallback(const ParserShader& parsed, Shader* shader, std::vector<PPtr<Shader>>& dependencies,
    bool isBaked, ShaderErrors& errors)
{
    (void)parsed, (void)shader, (void)errors;
    if (m_FallbackName.empty())
        return;
    IntShader* fallback = nullptr;
    if (!FindRavidoDevShaderRuntime(m_FallbackName, dependencies, isBaked, fallback))
    {
        printf_console(
            "Shader '%s': fallback shader '%s' not found\n", g_LastParsedShaderName.c_str(), m_FallbackName.c_str());
        return;
    }
    if (fallback == nullptr)
    {
        printf_console("Shader '%s': failed to set fallback shader '%s'\n", g_LastParsedShaderName.c_str(),
            m_FallbackName.c_str());
        return;
    }
    const int count = fallback->GetSubShaderCount();
    for (int i = 0; i < count; ++i)
        m_SubShaders.push_back(SubShader::CreateFromSubShader(fallback->GetSubShader(i)));
}

void IntShader::LinkShader(std::vector<PPtr<Shader>>& dependencies, bool isBaked, ShaderErrors& errors)
{
    (void)errors;
    for (const std::pair<std::string, std::string>& dependency : m_Dependencies)
    {
        IntShader* found = nullptr;
        if (!FindRavidoDevShaderRuntime(dependency.second, dependencies, isBaked, found))
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", g_LastParsedShaderName.c_str(),
                dependency.first.c_str(), dependency.second.c_str());
    }
    RemoveUnsupportedSubShaders();
    ShaderPropertySheet empty(kMemTempAlloc);
    const ShaderPropertySheet& defaults = m_DefaultProperties != nullptr ? *m_DefaultProperties : empty;
    for (SubShader* subShader : m_SubShaders)
    {
        for (int i = 0; i < subShader->GetPassCount(); ++i)
            subShader->GetPass(i)->GetState().FindPropsAffectingStateBlocks(defaults, m_PropsAffectingStateBlocks);
    }
}
} // namespace RavidoDev
