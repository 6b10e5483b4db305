#include "Runtime/Objects/Managers/TagManager.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <cstring>

namespace
{
struct BuiltinName
{
    bool isTag;
    uint32_t number;
    const char* name;
};

// Registered in this order by every reset and read.
const BuiltinName kBuiltinNames[] = {
    { true, 0, "Untagged" },
    { true, 1, "Respawn" },
    { true, 2, "Finish" },
    { true, 3, "EditorOnly" },
    { true, 5, "MainCamera" },
    { true, 7, "GameController" },
    { true, 6, "Player" },
    { false, 0, "Default" },
    { false, 1, "TransparentFX" },
    { false, 2, "Ignore Raycast" },
    { false, 4, "Water" },
    { false, 5, "UI" },
};

const char* const kDefaultSortingLayerName = "Default";

const VeltoStr& EmptyName()
{
    static const VeltoStr s_Empty;
    return s_Empty;
}
} // namespace

TagManager::TagManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_DefaultSortingLayerIndex(0)
{
}

TagManager::~TagManager() { }

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

// ---- tags ----

void TagManager::RegisterTag(uint32_t tag, const char* name)
{
    const VeltoStr text(name != nullptr ? name : "");
    if (!m_StringToTag.insert(std::make_pair(text, tag)).second && !text.empty())
        DebugStringToFile(VeltoStr("Default GameObject Tag: ") + text + " already registered", 0, __FILE__, __LINE__,
            kLogModeLog, GetInstanceID());
    if (!m_TagToString.insert(std::make_pair(tag, text)).second)
        DebugStringToFile(VeltoStr("Default GameObject Tag for name: ") + text + " already registered", 0, __FILE__,
            __LINE__, kLogModeLog, GetInstanceID());
}

const VeltoStr& TagManager::TagToString(uint32_t tag) const
{
    NumberToName::const_iterator found = m_TagToString.find(tag);
    return found != m_TagToString.end() ? found->second : EmptyName();
}

int TagManager::StringToTag(const char* name) const
{
    NameToNumber::const_iterator found = m_StringToTag.find(VeltoStr(name != nullptr ? name : ""));
    return found != m_StringToTag.end() ? static_cast<int>(found->second) : -1;
}

TagManager::NumberToName TagManager::GetTags() const
{
    NumberToName tags;
    for (NumberToName::const_iterator it = m_TagToString.begin(); it != m_TagToString.end(); ++it)
        if (!it->second.empty())
            tags.insert(*it);
    return tags;
}

void TagManager::RegisterUserTags(const std::vector<VeltoStr>& names)
{
    // Empty names are gaps in the stored list: they take no number.
    uint32_t tag = kFirstUserTag;
    for (const VeltoStr& name : names)
    {
        if (name.empty())
            continue;
        RegisterTag(tag++, name.c_str());
    }
}

// ---- layers ----

void TagManager::RegisterLayer(uint32_t layer, const char* name)
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    const VeltoStr text(name != nullptr ? name : "");
    if (!m_StringToLayer.insert(std::make_pair(text, layer)).second && !text.empty())
        DebugStringToFile(VeltoStr("Default GameObject BitMask: ") + text + " already registered", 0, __FILE__,
            __LINE__, kLogModeLog, GetInstanceID());
    if (m_LayerNames[layer].empty())
        m_LayerNames[layer] = text;
    else
        DebugStringToFile(VeltoStr("Default GameObject BitMask for name: ") + text + " already registered", 0, __FILE__,
            __LINE__, kLogModeLog, GetInstanceID());
}

const VeltoStr& TagManager::LayerToString(uint32_t layer) const
{
    if (layer >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return EmptyName();
    }
    return m_LayerNames[layer];
}

int TagManager::StringToLayer(const char* name) const
{
    NameToNumber::const_iterator found = m_StringToLayer.find(VeltoStr(name != nullptr ? name : ""));
    return found != m_StringToLayer.end() ? static_cast<int>(found->second) : -1;
}

void TagManager::RegisterUserLayers(const std::vector<VeltoStr>& names)
{
    const size_t end
        = names.size() < static_cast<size_t>(kLayerCount) ? names.size() : static_cast<size_t>(kLayerCount);
    for (size_t layer = kFirstUserLayer; layer < end; ++layer)
        RegisterLayer(static_cast<uint32_t>(layer), names[layer].c_str());
}

// ---- sorting layers ----

int TagManager::FindSortingLayerByUniqueID(int id) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == static_cast<uint32_t>(id))
            return static_cast<int>(i);
    return -1;
}

int TagManager::FindSortingLayerByName(const char* name) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (strcmp(m_SortingLayers[i].name.c_str(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

uint32_t TagManager::GetSortingLayerUniqueID(int index) const
{
    // Callers pass indices they got from this manager; anything else names no layer.
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return m_SortingLayers[index].uniqueID;
}

VeltoStr TagManager::GetSortingLayerName(int index) const
{
    if (index < 0 || index >= GetSortingLayerCount())
        return VeltoStr();
    return m_SortingLayers[index].name;
}

VeltoStr TagManager::GetSortingLayerNameFromUniqueID(int id) const
{
    if (id == 0)
        return VeltoStr(kDefaultSortingLayerName);
    const int index = FindSortingLayerByUniqueID(id);
    return index >= 0 ? m_SortingLayers[index].name : VeltoStr("<unknown layer>");
}

int TagManager::GetSortingLayerUniqueIDFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    const int index = FindSortingLayerByName(name);
    return index >= 0 ? static_cast<int>(m_SortingLayers[index].uniqueID) : 0;
}

int TagManager::GetSortingLayerValueFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    const int index = FindSortingLayerByName(name);
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

int TagManager::GetSortingLayerValueFromUniqueID(int id) const
{
    if (id == 0)
        return 0;
    const int index = FindSortingLayerByUniqueID(id);
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

int TagManager::GetSortingLayerUniqueIDFromValue(int value) const
{
    const long long index = static_cast<long long>(value) + m_DefaultSortingLayerIndex;
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return static_cast<int>(m_SortingLayers[static_cast<size_t>(index)].uniqueID);
}

int TagManager::GetSortingLayerIndexFromValue(int value) const
{
    const long long index = static_cast<long long>(value) + m_DefaultSortingLayerIndex;
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return static_cast<int>(index);
}

bool TagManager::IsSortingLayerUniqueIDValid(int id) const
{
    return id == 0 || FindSortingLayerByUniqueID(id) >= 0;
}

// ---- defaults ----

void TagManager::RegisterDefaultTagsAndLayerMasks()
{
    m_StringToTag.clear();
    m_TagToString.clear();
    m_StringToLayer.clear();
    for (VeltoStr& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();
    m_SortingLayers.push_back(SortingLayerEntry(kDefaultSortingLayerName, 0));
    m_DefaultSortingLayerIndex = 0;

    for (const BuiltinName& builtin : kBuiltinNames)
    {
        if (builtin.isTag)
            RegisterTag(builtin.number, builtin.name);
        else
            RegisterLayer(builtin.number, builtin.name);
    }
}

void TagManager::AddDefaultLayerIfNeeded()
{
    if (FindSortingLayerByUniqueID(0) < 0)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry(kDefaultSortingLayerName, 0));
}

void TagManager::FindDefaultLayerIndex()
{
    const int index = FindSortingLayerByUniqueID(0);
    m_DefaultSortingLayerIndex = index >= 0 ? index : 0;
}

TagManager* GetTagManagerPtr()
{
    Object* manager = GetManagerFromContext(kTagManager);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDTagManager) ? static_cast<TagManager*>(manager)
                                                                            : nullptr;
}

TagManager& GetTagManager()
{
    TagManager* manager = GetTagManagerPtr();
    Assert(manager != nullptr);
    return *manager;
}

IMPLEMENT_OBJECT_CLASS(TagManager)

void RegisterClass_TagManager()
{
    Object::RegisterInitializeClassCallback(kClassIDTagManager, &TagManager::RegisterClass, nullptr, nullptr, nullptr);
}
