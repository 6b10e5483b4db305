#include "Runtime/Loading/Remapper.h"

#include <climits>

namespace
{
const long long kEmptyLocalID = INT64_MIN;
const long long kDeletedLocalID = INT64_MIN + 1;
// Rows are the persistent manager's path rows: a handful to a few thousand. An identity of a row
// beyond this (no real file has one) is kept in the ordered map only.
const int kMaxIndexedRows = 1 << 16;

bool IsIndexable(const SerializedObjectIdentifier& identifier)
{
    return identifier.serializedFileIndex >= 0 && identifier.serializedFileIndex < kMaxIndexedRows
        && identifier.localIdentifierInFile != kEmptyLocalID && identifier.localIdentifierInFile != kDeletedLocalID;
}
} // namespace

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", RemapperNodeAllocator<int>::kBlockSize, 16 * 1024, kMemPoolAlloc)
    , m_SerializedToInstance(std::less<SerializedObjectIdentifier>(),
          RemapperNodeAllocator<std::pair<const SerializedObjectIdentifier, int>>(&m_Pool))
    , m_InstanceToSerialized(
          std::less<int>(), RemapperNodeAllocator<std::pair<const int, SerializedObjectIdentifier>>(&m_Pool))
    , m_HighestInstanceID(0)
    , m_PreallocatedBase(0)
    , m_PreallocatedEnd(0)
    , m_PreallocatedFileIndex(-1)
{
}

int Remapper::GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier)
{
    SerializedObjectIdentifier key = identifier;
    if (key.serializedFileIndex == -1)
        key.serializedFileIndex = 0;
    // The block covers the file's own local ids; a reference beyond them (a damaged file can name
    // any 64-bit id) would land outside it, on other objects' ids, so it gets an id of its own.
    if (m_PreallocatedFileIndex != -1 && key.serializedFileIndex == m_PreallocatedFileIndex
        && key.localIdentifierInFile >= 0
        && key.localIdentifierInFile <= (static_cast<long long>(m_PreallocatedEnd) - m_PreallocatedBase) / 2)
        return static_cast<int>(m_PreallocatedBase + 2 * key.localIdentifierInFile);

    // Found without making a node: most calls ask for an id that exists.
    if (const int existing = FindInstanceID(key))
        return existing;
    // Out of ids: the object cannot be referenced, as if it did not exist.
    if (m_HighestInstanceID > INT_MAX - 2)
        return 0;
    m_HighestInstanceID += 2;
    m_SerializedToInstance.emplace(key, m_HighestInstanceID);
    m_InstanceToSerialized[m_HighestInstanceID] = key;
    Index(key, m_HighestInstanceID);
    return m_HighestInstanceID;
}

bool Remapper::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& result) const
{
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedBase && instanceID <= m_PreallocatedEnd)
    {
        result = SerializedObjectIdentifier(m_PreallocatedFileIndex, (instanceID - m_PreallocatedBase) / 2);
        return true;
    }
    auto found = m_InstanceToSerialized.find(instanceID);
    if (found == m_InstanceToSerialized.end())
    {
        result = SerializedObjectIdentifier(-1, 0);
        return false;
    }
    result = found->second;
    return true;
}

int Remapper::FindInstanceID(const SerializedObjectIdentifier& identifier) const
{
    if (IsIndexable(identifier))
    {
        const LocalIDIndex* index = FindRowIndex(identifier);
        if (index == nullptr)
            return 0;
        const auto found = index->find(identifier.localIdentifierInFile);
        return found != index->end() ? found->second : 0;
    }
    auto found = m_SerializedToInstance.find(identifier);
    return found != m_SerializedToInstance.end() ? found->second : 0;
}

const Remapper::LocalIDIndex* Remapper::FindRowIndex(const SerializedObjectIdentifier& identifier) const
{
    const size_t row = static_cast<size_t>(identifier.serializedFileIndex);
    return row < m_RowIndexes.size() ? &m_RowIndexes[row] : nullptr;
}

Remapper::LocalIDIndex* Remapper::GetRowIndex(const SerializedObjectIdentifier& identifier)
{
    const size_t row = static_cast<size_t>(identifier.serializedFileIndex);
    while (m_RowIndexes.size() <= row)
    {
        m_RowIndexes.emplace_back();
        m_RowIndexes.back().set_empty_key(kEmptyLocalID);
        m_RowIndexes.back().set_deleted_key(kDeletedLocalID);
    }
    return &m_RowIndexes[row];
}

void Remapper::Index(const SerializedObjectIdentifier& identifier, int instanceID)
{
    if (IsIndexable(identifier))
        (*GetRowIndex(identifier))[identifier.localIdentifierInFile] = instanceID;
}

void Remapper::Unindex(const SerializedObjectIdentifier& identifier)
{
    if (!IsIndexable(identifier))
        return;
    if (LocalIDIndex* index = GetRowIndex(identifier))
        index->erase(identifier.localIdentifierInFile);
}

void Remapper::Remove(int instanceID)
{
    auto found = m_InstanceToSerialized.find(instanceID);
    if (found == m_InstanceToSerialized.end())
        return;
    m_SerializedToInstance.erase(found->second);
    Unindex(found->second);
    m_InstanceToSerialized.erase(found);
}

void Remapper::RemoveFile(int fileIndex)
{
    auto it = m_SerializedToInstance.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    while (it != m_SerializedToInstance.end() && it->first.serializedFileIndex == fileIndex)
    {
        m_InstanceToSerialized.erase(it->second);
        Unindex(it->first);
        it = m_SerializedToInstance.erase(it);
    }
}

void Remapper::SetPreallocatedRange(int fileIndex, int base, int end)
{
    m_PreallocatedFileIndex = fileIndex;
    m_PreallocatedBase = base;
    m_PreallocatedEnd = end;
}

void Remapper::ClearPreallocatedRange()
{
    m_PreallocatedFileIndex = -1;
    m_PreallocatedBase = 0;
    m_PreallocatedEnd = 0;
}
