#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Shaders/Procedural/ProceduralVisibility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

namespace
{
const char kOutputSizeInput[] = "$outputsize";
const char kTimeInput[] = "$time";

bool NameIs(const VeltoStr& name, const std::string& wanted)
{
    return name.size() == wanted.size() && memcmp(name.data(), wanted.data(), wanted.size()) == 0;
}
} // namespace

bool IsSubstanceSupported()
{
    return false;
}

void ProceduralMaterial::RegisterClass()
{
    RegisterClassWithBase<ProceduralMaterial>();
}

void RegisterClass_ProceduralMaterial()
{
    Object::RegisterInitializeClassCallback(kClassIDProceduralMaterial, &ProceduralMaterial::RegisterClass,
        &ProceduralMaterial::InitializeClass, &ProceduralMaterial::PostInitializeClass,
        &ProceduralMaterial::CleanupClass);
}

ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : Velto::Material(label, mode)
    , m_Width(9)
    , m_Height(9)
    , m_GenerateMipmaps(true)
    , m_AnimationUpdateRate(42)
    , m_LastAnimationTime(0.0f)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    ThreadedCleanup();
}

void ProceduralMaterial::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    Clean();
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_ProceduralData.m_OwnerMaterial.SetInstanceID(GetInstanceID());
    AwakeDependencies(false);
}

void ProceduralMaterial::AwakeDependencies(bool unused)
{
    (void)unused;
    if (m_Textures.empty())
    {
        m_ProceduralData.m_Flags |= ProceduralMaterialData::kFlagBroken;
        return;
    }
    m_ProceduralData.m_TexturesData.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = ResolveOfClass(m_Textures[i]);
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            m_ProceduralData.m_TexturesData[i] = ProceduralTextureData();
            m_ProceduralData.m_Flags |= ProceduralMaterialData::kFlagBroken;
            return;
        }
        m_ProceduralData.m_TexturesData[i].CopyFromTexture(texture);
        texture->SetOwner(this);
    }
}

// Queries.

SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name)
{
    for (SubstanceInput& input : m_ProceduralData.m_Inputs)
        if (NameIs(input.name, name))
            return &input;
    return nullptr;
}

const SubstanceInput* ProceduralMaterial::FindSubstanceInput(const std::string& name) const
{
    return const_cast<ProceduralMaterial*>(this)->FindSubstanceInput(name);
}

std::vector<std::string> ProceduralMaterial::GetSubstanceProperties() const
{
    std::vector<std::string> names;
    for (const SubstanceInput& input : m_ProceduralData.m_Inputs)
        names.push_back(std::string(input.name.c_str(), input.name.size()));
    return names;
}

float ProceduralMaterial::GetSubstanceFloat(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

bool ProceduralMaterial::GetSubstanceBoolean(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

Vector4f ProceduralMaterial::GetSubstanceVector(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const float* s = input->value.scalar;
    return Vector4f(s[0], s[1], s[2], s[3]);
}

ColorRGBAf ProceduralMaterial::GetSubstanceColor(const std::string& name) const
{
    const Vector4f v = GetSubstanceVector(name);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

int ProceduralMaterial::GetSubstanceEnum(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return -1;
    // Truncation toward zero, kept inside the integers so that no value is undefined to convert.
    const float scalar = input->value.scalar[0];
    if (!(scalar > -2147483648.0f && scalar < 2147483648.0f))
        return -1;
    const int wanted = static_cast<int>(scalar);
    for (size_t i = 0; i < input->enumValues.size(); ++i)
        if (input->enumValues[i].value == wanted)
            return static_cast<int>(i);
    return -1;
}

Texture2D* ProceduralMaterial::GetSubstanceTexture(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr || input->internalType != 5)
        return nullptr;
    return ResolveOfClass(input->value.texture);
}

bool ProceduralMaterial::IsSubstancePropertyCached(const std::string& name) const
{
    const SubstanceInput* input = FindSubstanceInput(name);
    return input != nullptr && (input->flags & SubstanceInput::kFlagCached) != 0;
}

bool ProceduralMaterial::HasNonVoidImageInput() const
{
    for (const SubstanceInput& input : m_ProceduralData.m_Inputs)
        if (input.type == 8 && InstanceIDToObject(input.value.texture.GetInstanceID()) != nullptr)
            return true;
    return false;
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const std::string& name) const
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = ResolveOfClass(reference);
        if (texture != nullptr && name == texture->GetName())
            return texture;
    }
    return nullptr;
}

void* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_ProceduralData.m_SubstanceData != nullptr ? m_ProceduralData.m_SubstanceData->handle : nullptr;
}

bool ProceduralMaterial::IsProceduralInputVisible(const std::string& name) const
{
    return ::IsProceduralInputVisible(this, VeltoStr(name.c_str(), name.size()));
}

// Changes.

void ProceduralMaterial::CacheSubstanceProperty(const std::string& name, bool cached)
{
    SubstanceInput* input = FindSubstanceInput(name);
    if (input == nullptr)
        return;
    if (cached)
        input->flags |= SubstanceInput::kFlagCached;
    else
        input->flags &= ~static_cast<uint32_t>(SubstanceInput::kFlagCached);
}

void ProceduralMaterial::SetSubstanceVector(const std::string& name, const Vector4f& value)
{
    // Only a generation backend takes new values; the stored one stays as loaded.
    (void)FindSubstanceInput(name);
    (void)value;
}

void ProceduralMaterial::SetSubstanceColor(const std::string& name, const ColorRGBAf& color)
{
    SetSubstanceVector(name, Vector4f(color.r, color.g, color.b, color.a));
}

void ProceduralMaterial::SetSubstanceFloat(const std::string& name, float value)
{
    SetSubstanceVector(name, Vector4f(value, 0.0f, 0.0f, 0.0f));
}

void ProceduralMaterial::SetSubstanceBoolean(const std::string& name, bool value)
{
    SetSubstanceFloat(name, value ? 1.0f : 0.0f);
}

void ProceduralMaterial::SetSubstanceEnum(const std::string& name, int index)
{
    (void)FindSubstanceInput(name);
    (void)index;
}

void ProceduralMaterial::SetSubstanceTexture(const std::string& name, Texture2D* texture)
{
    size_t imageInputsBefore = 0;
    for (const SubstanceInput& input : m_ProceduralData.m_Inputs)
    {
        if (NameIs(input.name, name))
        {
            if (input.type == 8 && imageInputsBefore < m_ProceduralData.m_TextureInputs.size())
                m_ProceduralData.m_TextureInputs[imageInputsBefore].texture
                    = texture != nullptr ? texture->GetInstanceID() : 0;
            return;
        }
        if (input.type == 8)
            ++imageInputsBefore;
    }
}

void ProceduralMaterial::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
    if (SubstanceInput* input = FindSubstanceInput(kOutputSizeInput))
    {
        input->value.scalar[0] = static_cast<float>(width);
        input->value.scalar[1] = static_cast<float>(height);
    }
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    if (time < m_LastAnimationTime || time > m_LastAnimationTime + static_cast<float>(m_AnimationUpdateRate / 1000.0))
    {
        m_LastAnimationTime = time;
        SetSubstanceFloat(kTimeInput, time);
        RebuildTextures();
    }
}

void ProceduralMaterial::ThrowOrWarnIfMaterialIsFrozen(const char* functionName) const
{
    if ((m_ProceduralData.m_Flags & ProceduralMaterialData::kFlagFrozen) == 0)
        return;
    Scripting::RaiseInvalidOperationException(
        "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.",
        GetName(), functionName);
}

void ProceduralMaterial::SetData(const ProceduralMaterialData& data)
{
    const std::vector<SubstanceInput> previous = m_ProceduralData.m_Inputs;
    m_ProceduralData.CopyFromData(data);
    std::vector<SubstanceInput>& inputs = m_ProceduralData.m_Inputs;
    for (size_t i = 0; i < inputs.size() && i < previous.size(); ++i)
        inputs[i].value = previous[i].value;
    m_ProceduralData.SyncMaterial(*this);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ThrowOrWarnIfMaterialIsFrozen("Clone");
    ProceduralMaterial* copy = VELTO_NEW(ProceduralMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(copy);
    copy->Reset();
    copy->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    copy->m_SubstancePackage = m_SubstancePackage;
    copy->m_ProceduralData.m_PrototypeName = m_ProceduralData.m_PrototypeName;
    copy->m_Width = m_Width;
    copy->m_Height = m_Height;
    copy->m_GenerateMipmaps = m_GenerateMipmaps;
    copy->m_Textures = m_Textures;
    copy->m_AnimationUpdateRate = m_AnimationUpdateRate;
    copy->m_ProceduralData.m_Inputs = m_ProceduralData.m_Inputs;
    copy->m_ProceduralData.m_Flags
        = (m_ProceduralData.m_Flags & ~static_cast<uint32_t>(ProceduralMaterialData::kFlagClearedOnClone))
        | ProceduralMaterialData::kFlagClone | ProceduralMaterialData::kFlagSetOnClone;
    copy->m_ProceduralData.SetArchiveData(m_ProceduralData.m_ArchiveData);
    copy->m_ProceduralData.m_LoadingBehavior = m_ProceduralData.m_LoadingBehavior;
    copy->m_ProceduralData.m_Hash = m_ProceduralData.m_Hash;
    copy->AwakeDependencies(false);
    return copy;
}

void ProceduralMaterial::FixAlphaSourcesUIDs()
{
    std::vector<ProceduralTextureData>& records = m_ProceduralData.m_TexturesData;
    for (ProceduralTextureData& record : records)
    {
        if (record.AlphaSource == 0 || (record.m_AlphaSourceUID >> 32) != 0)
            continue;
        for (const ProceduralTextureData& source : records)
        {
            if (source.Type == record.AlphaSource)
            {
                record.m_AlphaSourceUID = (source.m_SubstanceTextureUID & 0xFFFFFFFF00000000ull)
                    | (record.m_AlphaSourceUID & 0xFFFFFFFFull);
                break;
            }
        }
    }
}

bool ProceduralMaterial::AddSubstanceGraphData(
    SubstanceData* data, const void* bytes, size_t size, const std::vector<ProceduralMaterialData*>& materials)
{
    void* block = malloc_internal(size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block == nullptr)
    {
        ErrorString("Could not allocate memory for Substance linked data");
        for (ProceduralMaterialData* material : materials)
            if (material != nullptr)
                material->m_Flags |= ProceduralMaterialData::kFlagBroken;
        data->Release();
        return false;
    }
    if (size > 0)
        memcpy(block, bytes, size);
    data->graphData = static_cast<uint8_t*>(block);
    return true;
}
