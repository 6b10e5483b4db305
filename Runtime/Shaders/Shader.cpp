#include "Runtime/Shaders/Shader.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/ParsedShaderConversion.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDev/ShaderProgram.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderFormerNames.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_OBJECT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
Shader* s_DefaultShader = nullptr;
RavidoDev::IntShader* s_DefaultRuntimeShader = nullptr;
Shader* s_ScreenClearShader = nullptr;
std::vector<int> s_ShadersStateNotSupported;
std::vector<int> s_ShadersWithErrors;

Shader* ResolveShaderInstance(int instanceID)
{
    return dynamic_cast<Shader*>(InstanceIDToObject(instanceID));
}

Shader* FindBuiltinShader(const char* name)
{
    return dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), name));
}

// ---- What the runtime model asks of the asset layer ----

bool GetShaderBlobDataForParse(const Shader* shader, unsigned index, const uint8_t*& data, unsigned& length)
{
    data = nullptr;
    length = 0;
    return shader != nullptr && shader->GetBlobData(index, data, length);
}

const char* GetShaderNameForParse(const Shader* shader)
{
    const char* objectName = shader->NamedObject::GetName();
    return objectName != nullptr && objectName[0] != 0 ? objectName : shader->GetName();
}

bool IsShaderPersistentForParse(const Shader* shader)
{
    return shader->IsPersistent();
}

const RavidoDev::ShaderState* GetErrorShaderFirstPassState()
{
    RavidoDev::IntShader* runtime = Shader::GetDefault() != nullptr ? Shader::GetDefaultRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetActiveSubShader().GetPassCount() == 0)
        return nullptr;
    return &runtime->GetActiveSubShader().GetPass(0)->GetState();
}

bool FindShaderRuntimeForParse(
    const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool isBaked, RavidoDev::IntShader*& runtime)
{
    Shader* found = FindRavidoDevShader(name, dependencies, isBaked);
    runtime = found != nullptr && found->IsSupported() ? found->GetRuntimeShader() : nullptr;
    return found != nullptr;
}

const RavidoDev::ShaderAssetAccess kShaderAssetAccess
    = { &GetShaderBlobDataForParse, &GetShaderNameForParse, &IsShaderPersistentForParse };
const RavidoDev::ShaderErrorFallback kShaderErrorFallback
    = { &GetErrorShaderFirstPassState, &Shader::MarkShaderStateNotSupported, &Shader::MarkShaderHasErrors };

// Clearing by drawing uses the passes of the built-in clear shader's active subshader.
class BuiltinScreenClearShader : public ScreenClearShader
{
public:
    int GetPassCount() const override
    {
        RavidoDev::IntShader* runtime = Runtime();
        return runtime != nullptr ? runtime->GetActiveSubShader().GetPassCount() : 0;
    }
    const ChannelAssigns* ApplyPass(int pass, ShaderPassContext& context) override
    {
        RavidoDev::IntShader* runtime = Runtime();
        if (runtime == nullptr || pass < 0 || pass >= runtime->GetActiveSubShader().GetPassCount())
            return nullptr;
        return runtime->GetActiveSubShader().GetPass(pass)->ApplyPass(
            0, nullptr, context, Shader::GetScreenClearShader(), runtime->GetActiveSubShaderIndex());
    }

private:
    static RavidoDev::IntShader* Runtime()
    {
        Shader* shader = Shader::GetScreenClearShader();
        if (shader == nullptr || !shader->IsSupported() || shader->GetRuntimeShader()->GetSubShaderCount() == 0)
            return nullptr;
        return shader->GetRuntimeShader();
    }
};

ScreenClearShader* ProvideBuiltinScreenClearShader()
{
    static BuiltinScreenClearShader s_Shader;
    return Shader::GetScreenClearShader() != nullptr ? &s_Shader : nullptr;
}

void StaticInitializeShaderAssets(void*)
{
    RavidoDev::SetShaderAssetAccess(&kShaderAssetAccess);
    RavidoDev::SetShaderErrorFallback(&kShaderErrorFallback);
    RavidoDev::SetRavidoDevShaderFinder(&FindShaderRuntimeForParse);
}

void StaticCleanupShaderAssets(void*)
{
    s_ShadersStateNotSupported.clear();
    s_ShadersWithErrors.clear();
}

RegisterRuntimeInitializeAndCleanup s_ShaderAssetCallbacks(
    &StaticInitializeShaderAssets, &StaticCleanupShaderAssets, 1);

uint32_t ReadBlobWord(const dynamic_array<uint8_t>& blob, size_t offset)
{
    return uint32_t(blob[offset]) | uint32_t(blob[offset + 1]) << 8 | uint32_t(blob[offset + 2]) << 16
        | uint32_t(blob[offset + 3]) << 24;
}

// Whether the table's count and every entry's range lie within the blob.
bool IsBlobTableInside(const dynamic_array<uint8_t>& blob)
{
    if (blob.size() < 4)
        return false;
    const uint64_t count = ReadBlobWord(blob, 0);
    if (4 + 8 * count > blob.size())
        return false;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t offset = ReadBlobWord(blob, size_t(4 + 8 * i));
        const uint64_t length = ReadBlobWord(blob, size_t(8 + 8 * i));
        if (offset + length > blob.size())
            return false;
    }
    return true;
}
} // namespace

namespace
{
// Parsing another shader overwrites the last parsed name, which the outer parse still needs.
void ParseShaderKeepingLastParsedName(Shader& shader)
{
    if (!shader.NeedsParsing())
        return;
    const VeltoStr saved = RavidoDev::g_LastParsedShaderName;
    shader.ParseAndPostLoad();
    RavidoDev::g_LastParsedShaderName = saved;
}
} // namespace

Shader* FindRavidoDevShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool isBaked)
{
    const VeltoStr saved = RavidoDev::g_LastParsedShaderName;
    Shader* result = nullptr;
    if (isBaked)
    {
        const char* currentName = FindShaderCurrentName(name.c_str());
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* candidate = ResolveShaderInstance(reference.GetInstanceID());
            if (candidate == nullptr)
                continue;
            ParseShaderKeepingLastParsedName(*candidate);
            const VeltoStr& parsedName = candidate->GetScriptClassName();
            if (parsedName == VeltoStr(name.c_str())
                || (currentName != nullptr && strcmp(parsedName.c_str(), currentName) == 0))
            {
                result = candidate;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapperPtr())
        result = mapper->FindShader(name);
    RavidoDev::g_LastParsedShaderName = saved;
    if (result == nullptr)
        return nullptr;
    ParseShaderKeepingLastParsedName(*result);
    if (!isBaked)
    {
        const PPtr<Shader> found(result);
        if (std::find(dependencies.begin(), dependencies.end(), found) == dependencies.end())
            dependencies.push_back(found);
    }
    return result;
}

void RegisterClass_Shader()
{
    Shader::RegisterClass();
}

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_Runtime(s_DefaultRuntimeShader)
    , m_ShadowCasterPass(nullptr)
    , m_ShadowCasterPassIndex(0)
    , m_Blob(kMemDynamicArray)
    , m_PendingBlob(kMemDynamicArray)
    , m_PendingBlobSize(0)
    , m_ShaderIsBaked(false)
    , m_NeedsParsing(false)
    , m_SharesDefaultModel(true)
{
    if (s_DefaultRuntimeShader == nullptr)
        RavidoDev::InitRavidoDev();
    // Also when the runtime start-up pass has not run (tools, tests): the stores are idempotent.
    StaticInitializeShaderAssets(nullptr);
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

Shader::~Shader()
{
    ThreadedCleanup();
}

void Shader::ThreadedCleanup()
{
    if (s_DefaultShader == this)
        s_DefaultShader = nullptr;
    if (s_ScreenClearShader == this)
        s_ScreenClearShader = nullptr;
}

void Shader::MainThreadCleanup()
{
    DestroyRuntimeShader();
    Super::MainThreadCleanup();
}

void Shader::DestroyRuntimeShader()
{
    if (m_Runtime != nullptr && !m_SharesDefaultModel)
    {
        // The error shader owns the model the others share.
        if (m_Runtime == s_DefaultRuntimeShader)
            s_DefaultRuntimeShader = nullptr;
        VELTO_DELETE(m_Runtime, kMemShader);
    }
    m_Runtime = nullptr;
    m_SharesDefaultModel = false;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::ReleaseBlob()
{
    dynamic_array<uint8_t> released(kMemDynamicArray);
    m_Blob.swap(released);
    dynamic_array<uint8_t> pending(kMemDynamicArray);
    m_PendingBlob.swap(pending);
    m_PendingBlobSize = 0;
}

void Shader::DecompressBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize)
{
    ReleaseBlob();
    if (compressed.empty() || decompressedSize == 0)
        return;
    // A shader of many variants holds megabytes of programs; a headless player never reads them.
    if (IsNullGfxDevice())
    {
        m_PendingBlob = compressed;
        m_PendingBlobSize = decompressedSize;
        return;
    }
    DecodeBlob(compressed, decompressedSize);
}

void Shader::DecodePendingBlob() const
{
    if (m_PendingBlob.empty())
        return;
    dynamic_array<uint8_t> pending(kMemDynamicArray);
    pending.swap(m_PendingBlob);
    DecodeBlob(pending, m_PendingBlobSize);
    m_PendingBlobSize = 0;
}

void Shader::DecodeBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize) const
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    m_Blob.resize_uninitialized(decompressedSize);
    uint32_t sourceSize = compressed.size();
    uint32_t destinationSize = decompressedSize;
    const bool decoded
        = decompressor->DecompressMemory(compressed.data(), &sourceSize, m_Blob.data(), &destinationSize);
    DestroyDecompressor(decompressor, kMemTempAlloc);
    // The blob comes from outside: one that does not decode to exactly its size, or whose table
    // points outside it, is dropped whole and its programs are reported missing when parsed.
    if (!decoded || destinationSize != decompressedSize || !IsBlobTableInside(m_Blob))
    {
        dynamic_array<uint8_t> released(kMemDynamicArray);
        m_Blob.swap(released);
    }
}

bool Shader::GetBlobData(unsigned index, const uint8_t*& data, unsigned& length) const
{
    data = nullptr;
    length = 0;
    DecodePendingBlob();
    if (m_Blob.empty() || index >= ReadBlobWord(m_Blob, 0))
        return false;
    data = m_Blob.data() + ReadBlobWord(m_Blob, 4 + 8 * size_t(index));
    length = ReadBlobWord(m_Blob, 8 + 8 * size_t(index));
    return true;
}

void Shader::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    if (m_SharesDefaultModel)
    {
        m_Runtime = nullptr;
        m_SharesDefaultModel = false;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParsing = true;
    }
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ParseAndPostLoad();
}

void Shader::ParseAndPostLoad()
{
    if (!m_NeedsParsing && m_Runtime != nullptr)
        return;
    Parse();
    PostLoad();
}

bool Shader::SetScript(const VeltoStr& text)
{
    SetScriptDontDirty(text);
    m_NeedsParsing = true;
    m_ShadowCasterPass = nullptr;
    ParseAndPostLoad();
    return IsSupported();
}

void Shader::Parse()
{
    m_NeedsParsing = false;
    if (!m_SharesDefaultModel)
        DestroyRuntimeShader();
    m_SharesDefaultModel = false;
    ShaderErrors errors;
    RavidoDev::ParserShader* tree = nullptr;
    const int renderer = IsGfxDevice() ? int(GetGfxDevice().GetRenderer()) : int(kGfxRendererNull);
    m_Runtime = ParseShader(
        m_Script.c_str(), unsigned(m_Script.size()), m_Dependencies, m_ShaderIsBaked, &tree, errors, renderer, this);
    if (tree != nullptr)
        VELTO_DELETE(tree, kMemShader);
    ReleaseBlob();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_ParsedName = RavidoDev::g_LastParsedShaderName;
    if (m_Runtime == nullptr)
    {
        printf_console("WARNING: Shader Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        m_Runtime = s_DefaultRuntimeShader;
        m_SharesDefaultModel = true;
    }
    else if (m_Runtime->GetSubShaderCount() == 0)
    {
        printf_console("ERROR: Shader %s - Has No SubShaders - Setting to default shader.\n", m_ParsedName.c_str());
        char message[256];
        snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ParsedName.c_str());
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        VELTO_DELETE(m_Runtime, kMemShader);
        m_Runtime = s_DefaultRuntimeShader;
        m_SharesDefaultModel = true;
    }
}

void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    for (int s = 0; s < m_Runtime->GetSubShaderCount() && m_ShadowCasterPass == nullptr; ++s)
    {
        const RavidoDev::SubShader& subShader = m_Runtime->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            if (subShader.GetPass(p)->GetTag(shadertag::kLightMode) == shadertag::kShadowCaster)
            {
                m_ShadowCasterPass = subShader.GetPass(p);
                m_ShadowCasterPassIndex = p;
                break;
            }
        }
    }
}

void Shader::PostLoad()
{
    if (m_Runtime == nullptr)
    {
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        return;
    }
    m_Runtime->PostLoad();
    FindShadowCasterPass();
}

bool Shader::IsSupported() const
{
    return !m_SharesDefaultModel && m_Runtime != nullptr;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Runtime != nullptr ? m_Runtime->GetActiveSubShaderIndex() : 0;
}

void Shader::MarkShaderStateNotSupported(const Shader* shader)
{
    s_ShadersStateNotSupported.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::MarkShaderHasErrors(const Shader* shader)
{
    s_ShadersWithErrors.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::HandleShadersWithErrors()
{
    if (s_ShadersStateNotSupported.empty() && s_ShadersWithErrors.empty())
        return;
    for (int instanceID : s_ShadersStateNotSupported)
    {
        Shader* shader = ResolveShaderInstance(instanceID);
        if (shader == nullptr || shader->m_Runtime == nullptr || shader->m_SharesDefaultModel)
            continue;
        shader->m_Runtime->RemoveUnsupportedSubShaders();
        if (shader->m_ShadowCasterPass != nullptr)
            shader->FindShadowCasterPass();
        if (shader->m_Runtime->GetSubShaderCount() == 0)
            s_ShadersWithErrors.push_back(instanceID);
    }
    s_ShadersStateNotSupported.clear();
    const size_t count = s_ShadersWithErrors.size();
    for (size_t i = 0; i < count; ++i)
    {
        Shader* shader = ResolveShaderInstance(s_ShadersWithErrors[i]);
        if (shader == nullptr || shader->m_SharesDefaultModel)
            continue;
        shader->DestroyRuntimeShader();
        shader->m_Runtime = s_DefaultRuntimeShader;
        shader->m_SharesDefaultModel = true;
    }
    s_ShadersWithErrors.clear();
}

Shader* Shader::GetDefault()
{
    if (s_DefaultShader == nullptr)
    {
        s_DefaultShader = FindBuiltinShader("Internal-ErrorShader.shader");
        if (s_DefaultShader != nullptr)
            s_DefaultRuntimeShader = s_DefaultShader->m_Runtime;
    }
    return s_DefaultShader;
}

RavidoDev::IntShader* Shader::GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

void Shader::LoadDefaultShaders()
{
    GetDefault();
    InstallScreenClearShader();
}

Shader* Shader::GetScreenClearShader()
{
    if (s_ScreenClearShader == nullptr)
        s_ScreenClearShader = FindBuiltinShader("Internal-Clear.shader");
    return s_ScreenClearShader;
}

void Shader::InstallScreenClearShader()
{
    SetScreenClearShaderProvider(&ProvideBuiltinScreenClearShader);
}

void Shader::DeleteDefaultRavidoDevShader()
{
    if (s_DefaultShader != nullptr)
        s_DefaultShader->DestroyRuntimeShader();
    s_DefaultRuntimeShader = nullptr;
}

void CleanupShaders()
{
    Shader::DeleteDefaultRavidoDevShader();
    RavidoDev::CleanupRavidoDev();
}
