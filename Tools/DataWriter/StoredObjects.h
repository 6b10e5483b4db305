#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <map>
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

// One asset of a bundle's table of contents: its preload run and the asset.
struct StoredAssetInfo
{
    DECLARE_SERIALIZE(AssetInfo)
    int preloadIndex = 0;
    int preloadSize = 0;
    StoredReference asset;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// AssetBundle (class 142), the current layout: the preload table, the container of asset paths,
// the main asset, the compatibility marker, the bundle's name and dependencies, the scene flag.
struct StoredAssetBundle
{
    DECLARE_SERIALIZE(AssetBundle)
    VeltoStr m_Name;
    std::vector<StoredReference> m_PreloadTable;
    std::multimap<VeltoStr, StoredAssetInfo> m_Container;
    StoredAssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility = 1;
    VeltoStr m_AssetBundleName;
    std::vector<VeltoStr> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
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
        // Named as the transform names them, so a scene with type trees reads them back.
        Quaternionf rotation(m_LocalRotation[0], m_LocalRotation[1], m_LocalRotation[2], m_LocalRotation[3]);
        Vector3f position(m_LocalPosition[0], m_LocalPosition[1], m_LocalPosition[2]);
        Vector3f scale(m_LocalScale[0], m_LocalScale[1], m_LocalScale[2]);
        transfer.Transfer(rotation, "m_LocalRotation");
        transfer.Transfer(position, "m_LocalPosition");
        transfer.Transfer(scale, "m_LocalScale");
        transfer.Transfer(m_Children, "m_Children");
        transfer.Transfer(m_Father, "m_Father");
    }
};
