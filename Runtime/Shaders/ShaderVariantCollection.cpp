#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(ShaderVariantCollection)
IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)

namespace
{
const int kCollectionHideFlags = 61;

// Pass types are the light modes; negative values fail the unsigned comparison too.
bool IsValidVariantRequest(const Shader* shader, int passType)
{
    return shader != nullptr && static_cast<unsigned>(passType) < RavidoDev::kPassLightModeCount;
}

std::string TrimBlanksAndTabs(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
} // namespace

bool ShaderVariantCollection::VariantInfo::operator<(const VariantInfo& other) const
{
    if (passType != other.passType)
        return passType < other.passType;
    for (int word = ShaderKeywordSet::kWordCount - 1; word >= 0; --word)
        if (keywords.GetWord(word) != other.keywords.GetWord(word))
            return keywords.GetWord(word) < other.keywords.GetWord(word);
    return false;
}

ShaderVariantCollection::ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_WarmedUp(false)
{
}

ShaderVariantCollection::~ShaderVariantCollection() = default;

ShaderKeywordSet ShaderVariantCollection::KeywordsFromNames(const std::vector<std::string>& names)
{
    ShaderKeywordSet set;
    for (const std::string& name : names)
    {
        const std::string trimmed = TrimBlanksAndTabs(name);
        if (!trimmed.empty())
            set.Enable(keywords::Create(trimmed.c_str()));
    }
    return set;
}

bool ShaderVariantCollection::AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (!IsValidVariantRequest(shader, passType))
        return false;
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    std::vector<VariantInfo>& variants = m_Shaders[PPtr<Shader>(shader)].variants;
    std::vector<VariantInfo>::iterator at = std::lower_bound(variants.begin(), variants.end(), variant);
    if (at != variants.end() && *at == variant)
        return false;
    variants.insert(at, variant);
    m_WarmedUp = false;
    return true;
}

bool ShaderVariantCollection::RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords)
{
    if (!IsValidVariantRequest(shader, passType))
        return false;
    ShaderMap::iterator entry = m_Shaders.find(PPtr<Shader>(shader));
    if (entry == m_Shaders.end())
        return false;
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    std::vector<VariantInfo>& variants = entry->second.variants;
    std::vector<VariantInfo>::iterator at = std::lower_bound(variants.begin(), variants.end(), variant);
    if (at == variants.end() || !(*at == variant))
        return false;
    // The shader's entry stays, even empty.
    variants.erase(at);
    m_WarmedUp = false;
    return true;
}

bool ShaderVariantCollection::ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const
{
    if (!IsValidVariantRequest(shader, passType))
        return false;
    ShaderMap::const_iterator entry = m_Shaders.find(PPtr<Shader>(shader));
    if (entry == m_Shaders.end())
        return false;
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    return std::binary_search(entry->second.variants.begin(), entry->second.variants.end(), variant);
}

int ShaderVariantCollection::GetVariantCount() const
{
    int count = 0;
    for (const ShaderMap::value_type& entry : m_Shaders)
        count += int(entry.second.variants.size());
    return count;
}

void ShaderVariantCollection::ClearVariants()
{
    m_Shaders.clear();
    m_WarmedUp = false;
}

ShaderVariantCollection* CreateShaderVariantCollection()
{
    ShaderVariantCollection* collection
        = VELTO_NEW(ShaderVariantCollection, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(collection);
    collection->Reset();
    collection->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    collection->SetHideFlags(kCollectionHideFlags);
    return collection;
}

void RegisterClass_ShaderVariantCollection()
{
    ShaderVariantCollection::RegisterClass();
}
