#pragma once

#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Loading/SerializedObjectIdentifier.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

// Hands the identity maps' nodes out of the remapper's own pool. Node sizes come from sizeof:
// a block holds the largest node of the two maps on a 64-bit build; anything bigger (never a
// node) goes to the heap.
template<typename T>
class RemapperNodeAllocator
{
public:
    typedef T value_type;
    enum
    {
        kBlockSize = 64
    };

    explicit RemapperNodeAllocator(MemoryPool* pool) noexcept
        : m_Pool(pool)
    {
    }
    template<typename U>
    RemapperNodeAllocator(const RemapperNodeAllocator<U>& other) noexcept
        : m_Pool(other.m_Pool)
    {
    }

    T* allocate(size_t count)
    {
        if (count == 1 && sizeof(T) <= kBlockSize)
            if (void* block = m_Pool->Allocate(sizeof(T)))
                return static_cast<T*>(block);
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count == 1 && sizeof(T) <= kBlockSize)
            m_Pool->Deallocate(pointer);
        else
            ::operator delete(pointer);
    }

    template<typename U>
    bool operator==(const RemapperNodeAllocator<U>& other) const noexcept
    {
        return m_Pool == other.m_Pool;
    }
    template<typename U>
    bool operator!=(const RemapperNodeAllocator<U>& other) const noexcept
    {
        return m_Pool != other.m_Pool;
    }

    MemoryPool* m_Pool;
};

// Local ids of one file: consecutive ids stay in neighbouring buckets, so a file's references read
// in id order walk the index in order; the shifted copies break up ids spaced by powers of two and
// fold in the high half of ids that are large hashes.
struct LocalIdentifierHash
{
    size_t operator()(long long localID) const
    {
        const uint64_t key = static_cast<uint64_t>(localID);
        return static_cast<size_t>(key ^ (key >> 7) ^ (key >> 17) ^ (key >> 32));
    }
};

// The two-way table of persistent instance ids. Ids are positive and even, handed out in steps
// of 2; a file loaded as a scene uses a preallocated contiguous block instead of map entries.
// The caller holds the persistent manager's lock. The ordered maps answer every walk in id order;
// a hash index per file row holds the same identities and answers the look-ups, which reading a
// file's references makes in great numbers.
class Remapper
{
public:
    typedef std::map<SerializedObjectIdentifier, int, std::less<SerializedObjectIdentifier>,
        RemapperNodeAllocator<std::pair<const SerializedObjectIdentifier, int>>>
        SerializedToInstanceMap;
    typedef std::map<int, SerializedObjectIdentifier, std::less<int>,
        RemapperNodeAllocator<std::pair<const int, SerializedObjectIdentifier>>>
        InstanceToSerializedMap;
    typedef google::dense_hash_map<long long, int, LocalIdentifierHash, std::equal_to<long long>,
        stl_allocator<std::pair<const long long, int>, kMemSerialization>>
        LocalIDIndex;

    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 once the id range is used up.
    int GetOrGenerateMemoryID(const SerializedObjectIdentifier& identifier);
    bool InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& result) const;
    // The id of the identity when it has one, without allocating; 0 otherwise.
    int FindInstanceID(const SerializedObjectIdentifier& identifier) const;
    void Remove(int instanceID);
    // Every identity of the file; objects keep their ids, which no longer resolve.
    void RemoveFile(int fileIndex);
    // Instance ids mapped to the file, ascending by local id.
    template<typename Function>
    void ForEachInstanceIDOfFile(int fileIndex, Function function) const
    {
        for (auto it = m_SerializedToInstance.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
             it != m_SerializedToInstance.end() && it->first.serializedFileIndex == fileIndex; ++it)
            function(it->second);
    }

    void SetPreallocatedRange(int fileIndex, int base, int end);
    void ClearPreallocatedRange();

    int GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int id) { m_HighestInstanceID = id; }
    size_t GetIdentityCount() const { return m_SerializedToInstance.size(); }

private:
    // The row's index, or null when the identity is not indexed: a row past the indexed ones, or
    // one of the two local ids the index keeps for its empty and deleted slots. Such identities
    // are found in the ordered map alone.
    const LocalIDIndex* FindRowIndex(const SerializedObjectIdentifier& identifier) const;
    LocalIDIndex* GetRowIndex(const SerializedObjectIdentifier& identifier);
    void Index(const SerializedObjectIdentifier& identifier, int instanceID);
    void Unindex(const SerializedObjectIdentifier& identifier);

    MemoryPool m_Pool;
    SerializedToInstanceMap m_SerializedToInstance;
    InstanceToSerializedMap m_InstanceToSerialized;
    std::vector<LocalIDIndex, stl_allocator<LocalIDIndex, kMemSerialization>> m_RowIndexes;
    int m_HighestInstanceID;
    int m_PreallocatedBase;
    int m_PreallocatedEnd;
    int m_PreallocatedFileIndex;
};
