#include "Runtime/Loading/Remapper.h"

#include <climits>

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
    auto found = m_SerializedToInstance.lower_bound(key);
    if (found != m_SerializedToInstance.end() && !(key < found->first))
        return found->second;
    // Out of ids: the object cannot be referenced, as if it did not exist.
    if (m_HighestInstanceID > INT_MAX - 2)
        return 0;
    m_HighestInstanceID += 2;
    m_SerializedToInstance.emplace_hint(found, key, m_HighestInstanceID);
    m_InstanceToSerialized[m_HighestInstanceID] = key;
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
    auto found = m_SerializedToInstance.find(identifier);
    return found != m_SerializedToInstance.end() ? found->second : 0;
}

void Remapper::Remove(int instanceID)
{
    auto found = m_InstanceToSerialized.find(instanceID);
    if (found == m_InstanceToSerialized.end())
        return;
    m_SerializedToInstance.erase(found->second);
    m_InstanceToSerialized.erase(found);
}

void Remapper::RemoveFile(int fileIndex)
{
    auto it = m_SerializedToInstance.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    while (it != m_SerializedToInstance.end() && it->first.serializedFileIndex == fileIndex)
    {
        m_InstanceToSerialized.erase(it->second);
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
