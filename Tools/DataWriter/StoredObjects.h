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
