#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdio>
#include <map>
#include <vector>

// One sorting layer: renderers store its unique id; 0 is reserved for "Default".
struct SortingLayerEntry
{
    DECLARE_SERIALIZE(SortingLayerEntry)

    SortingLayerEntry()
        : uniqueID(1)
    {
    }
    SortingLayerEntry(const char* layerName, uint32_t id)
        : name(layerName)
        , uniqueID(id)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
    }

    VeltoStr name;
    uint32_t uniqueID;
};

enum
{
    kLayerCount = 32,
    // Tag ids 0-7 are built in; the game's own tags are numbered from here in stored order.
    kFirstUserTag = 20000,
    kLastUserTag = 30000,
    // Layers below this keep their built-in names whatever the data says.
    kFirstUserLayer = 8
};

// The global manager (context slot 2) that names tags, the 32 layers and the sorting layers.
class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)

    typedef std::map<VeltoStr, uint32_t, std::less<VeltoStr>,
        stl_allocator<std::pair<const VeltoStr, uint32_t>, kMemBaseObject>>
        NameToNumber;
    typedef std::map<uint32_t, VeltoStr, std::less<uint32_t>,
        stl_allocator<std::pair<const uint32_t, VeltoStr>, kMemBaseObject>>
        NumberToName;
    typedef std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry, kMemBaseObject>> SortingLayers;

    TagManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TagManager() override;

    void Reset() override { RegisterDefaultTagsAndLayerMasks(); }
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    DECLARE_OBJECT_SERIALIZE()
    // Appended to GameManager's operations; the tag manager has nothing to do per frame.
    virtual void Update() { }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- tags ----
    // Existing entries are never replaced; a clash is logged.
    void RegisterTag(uint32_t tag, const char* name);
    // The empty string for an unnamed tag.
    const VeltoStr& TagToString(uint32_t tag) const;
    // -1 when no tag has exactly this name.
    int StringToTag(const char* name) const;
    // Every tag with a non-empty name.
    NumberToName GetTags() const;

    // ---- layers ----
    void RegisterLayer(uint32_t layer, const char* name);
    const VeltoStr& LayerToString(uint32_t layer) const;
    int StringToLayer(const char* name) const;

    // ---- sorting layers ----
    int GetSortingLayerCount() const { return static_cast<int>(m_SortingLayers.size()); }
    uint32_t GetSortingLayerUniqueID(int index) const;
    VeltoStr GetSortingLayerName(int index) const;
    VeltoStr GetSortingLayerNameFromUniqueID(int id) const;
    int GetSortingLayerUniqueIDFromName(const char* name) const;
    int GetSortingLayerValueFromName(const char* name) const;
    int GetSortingLayerValueFromUniqueID(int id) const;
    int GetSortingLayerUniqueIDFromValue(int value) const;
    int GetSortingLayerIndexFromValue(int value) const;
    bool IsSortingLayerUniqueIDValid(int id) const;
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    // Forgets everything and registers the built-in tags, layers and the "Default" sorting layer.
    void RegisterDefaultTagsAndLayerMasks();
    // Puts a "Default" entry with id 0 first when no entry has id 0.
    void AddDefaultLayerIfNeeded();
    void FindDefaultLayerIndex();

private:
    int FindSortingLayerByUniqueID(int id) const;
    int FindSortingLayerByName(const char* name) const;
    void RegisterUserTags(const std::vector<VeltoStr>& names);
    void RegisterUserLayers(const std::vector<VeltoStr>& names);

    NameToNumber m_StringToTag;
    NumberToName m_TagToString;
    NameToNumber m_StringToLayer;
    VeltoStr m_LayerNames[kLayerCount];
    SortingLayers m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

// The manager of slot 2; only valid once the global managers are loaded.
TagManager& GetTagManager();
// Null while slot 2 holds no tag manager.
TagManager* GetTagManagerPtr();
void RegisterClass_TagManager();

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    // Meta flag of the two name lists in the stored type tree.
    const TransferMetaFlags kNameListFlags = 2048;

    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsReading())
        RegisterDefaultTagsAndLayerMasks();

    std::vector<VeltoStr> tags;
    std::vector<VeltoStr> layers;
    if (transfer.IsWriting())
    {
        for (NumberToName::const_iterator it = m_TagToString.lower_bound(kFirstUserTag);
             it != m_TagToString.end() && it->first <= kLastUserTag; ++it)
            tags.push_back(it->second);
        layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
    }
    transfer.Transfer(tags, "tags", kNameListFlags);

    if (transfer.IsOldVersion(1))
    {
        layers.resize(kLayerCount);
        for (int i = 0; i < kLayerCount; ++i)
        {
            char field[32];
            snprintf(field, sizeof(field), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
            transfer.Transfer(layers[i], field);
        }
    }
    else
        transfer.Transfer(layers, "layers", kNameListFlags);

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");

    if (transfer.IsReading())
    {
        RegisterUserTags(tags);
        RegisterUserLayers(layers);
        AddDefaultLayerIfNeeded();
        FindDefaultLayerIndex();
    }
}
