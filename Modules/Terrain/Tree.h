#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include "Modules/Terrain/SpeedTreeWind.h"

#include <cstdint>

class Renderer;
class SpeedTreeWindAsset;
struct SpeedTreeLocalWind;

// A reference to a tree wind asset, stored as "PPtr<SpeedTreeWindAsset>"; the asset is resolved
// by its instance id only when the tree fills its wind.
class SpeedTreeWindAssetReference
{
public:
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }
    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    SpeedTreeWindAsset* Resolve() const;

private:
    int m_InstanceID = 0;
};

template<>
struct SerializeTraits<SpeedTreeWindAssetReference>
{
    typedef SpeedTreeWindAssetReference value_type;
    static const char* GetTypeString(const void*) { return "PPtr<SpeedTreeWindAsset>"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 12; }
    template<typename TransferFunction>
    static void Transfer(SpeedTreeWindAssetReference& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Sits on a tree game object (placed, or a terrain's prefab): before its renderer draws, it puts
// the tree's wind into the renderer's custom properties, the bending force "_Wind" for a legacy
// tree, the tree wind model's values for a tree with a wind asset.
class Tree : public Velto::Component
{
    DECLARE_OBJECT_CLASS(Tree, Velto::Component)

public:
    Tree(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Tree() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass() { }

    // The supported-messages flag of the will-render-object message.
    int CalculateSupportedMessages() override { return 16; }
    void WillDestroyComponent() override;

    void OnWillRenderObject();
    // Fills the renderer's sheet with the tree wind model's values; true when the wind is on. All
    // LOD levels of one tree share the wind, local wind and clocks of one owner.
    bool ComputeSpeedTreeWindProperties(SpeedTreeWindAsset& asset);

    const SpeedTreeWindAssetReference& GetSpeedTreeWindAsset() const { return m_SpeedTreeWindAsset; }
    void SetSpeedTreeWindAsset(int instanceID) { m_SpeedTreeWindAsset.SetInstanceID(instanceID); }
    float GetLastWindUpdateTime() const { return m_LastWindUpdateTime; }

    // The object scripts give the tree as its data, by instance id; not stored with the tree.
    int GetTreeData() const { return m_TreeData; }
    void SetTreeData(int instanceID) { m_TreeData = instanceID; }

    SpeedTreeLocalWind*& GetLocalWind() { return m_LocalWind; }
    SpeedTreeWindTimes& GetWindTimes() { return m_WindTimes; }
    void SetLastWindUpdateTime(float time) { m_LastWindUpdateTime = time; }

private:
    SpeedTreeWindAssetReference m_SpeedTreeWindAsset;
    float m_LastWindUpdateTime;
    SpeedTreeLocalWind* m_LocalWind;
    SpeedTreeWindTimes m_WindTimes;
    int m_TreeData = 0;
};

void RegisterClass_Tree();

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SpeedTreeWindAsset, "m_SpeedTreeWindAsset");
}
