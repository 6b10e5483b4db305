#include "Runtime/Loading/Remapper.h"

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
    // The preallocated block is set only when it fits the id range, so this cannot overflow.
    if (m_PreallocatedFileIndex != -1 && key.serializedFileIndex == m_PreallocatedFileIndex)
        return static_cast<int>(m_PreallocatedBase + 2 * key.localIdentifierInFile);

    auto inserted = m_SerializedToInstance.insert(std::make_pair(key, 0));
    if (!inserted.second)
        return inserted.first->second;
    m_HighestInstanceID += 2;
    inserted.first->second = m_HighestInstanceID;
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
