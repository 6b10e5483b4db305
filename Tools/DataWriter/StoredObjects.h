#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <vector>

// The stored forms of engine objects for files the tools write: the same fields, in the same
// order and types, with references as the file keeps them, so the player reads them into its
// own classes.

// A reference as stored in a file: file index (0 for the file itself, n for the n-th external
// file) and local identifier (0 for none).
struct StoredReference
{
    DECLARE_SERIALIZE(PPtr<Object>)
    int m_FileID = 0;
    long long m_PathID = 0;

    StoredReference() { }
    StoredReference(int fileID, long long pathID)
        : m_FileID(fileID)
        , m_PathID(pathID)
    {
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};

// PreloadData (class 150): name, the objects to load first, the bundles they may come from.
struct StoredPreloadData
{
    DECLARE_SERIALIZE(PreloadData)
    VeltoStr m_Name;
    std::vector<StoredReference> m_Assets;
    std::vector<VeltoStr> m_Dependencies;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Assets, "m_Assets");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// GameObject (class 1): its components as (class id, reference) pairs, layer, name, tag, active.
struct StoredGameObject
{
    DECLARE_SERIALIZE(GameObject)
    std::vector<std::pair<int, StoredReference>> m_Component;
    uint32_t m_Layer = 0;
    VeltoStr m_Name;
    uint16_t m_Tag = 0;
    bool m_IsActive = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Component, "m_Component");
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");
    }
};

// Transform (class 4): its game object, local rotation (x, y, z, w), position and scale, the
// children and the father.
struct StoredTransform
{
    DECLARE_SERIALIZE(Transform)
    StoredReference m_GameObject;
    float m_LocalRotation[4] = { 0, 0, 0, 1 };
    float m_LocalPosition[3] = { 0, 0, 0 };
    float m_LocalScale[3] = { 1, 1, 1 };
    std::vector<StoredReference> m_Children;
    StoredReference m_Father;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        for (float& value : m_LocalRotation)
            transfer.Transfer(value, "value");
        for (float& value : m_LocalPosition)
            transfer.Transfer(value, "value");
        for (float& value : m_LocalScale)
            transfer.Transfer(value, "value");
        transfer.Transfer(m_Children, "m_Children");
        transfer.Transfer(m_Father, "m_Father");
    }
};
