#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <atomic>

// The record an object shares with the weak pointers to it: it holds one reference itself and
// clears the pointer when it dies, so every outstanding pointer then sees null.
template<class T>
struct WeakPtrSharedData
{
    std::atomic<int> references;
    MemLabelIdentifier label;
    T* object;
};

template<class T>
class WeakPtr
{
public:
    typedef WeakPtrSharedData<T> SharedData;

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) { Assign(data); }
    WeakPtr(const WeakPtr& other) { Assign(other.m_Data); }
    ~WeakPtr() { Assign(nullptr); }
    WeakPtr& operator=(const WeakPtr& other)
    {
        Assign(other.m_Data);
        return *this;
    }

    T* Get() const { return m_Data != nullptr ? m_Data->object : nullptr; }
    SharedData* GetSharedData() const { return m_Data; }
    bool operator==(const WeakPtr& other) const { return Get() == other.Get(); }
    bool operator!=(const WeakPtr& other) const { return Get() != other.Get(); }

    // The object's own record, with its one reference.
    static SharedData* CreateSharedData(T* object, MemLabelIdentifier label)
    {
        SharedData* data = VELTO_NEW(SharedData, label)();
        data->references = 1;
        data->label = label;
        data->object = object;
        return data;
    }
    // The object dies: pointers see null and the object's reference goes.
    static void Clear(SharedData*& data)
    {
        if (data == nullptr)
            return;
        data->object = nullptr;
        Release(data);
        data = nullptr;
    }
    static void Release(SharedData* data)
    {
        if (data != nullptr && data->references.fetch_sub(1) == 1)
        {
            MemLabelIdentifier label = data->label;
            velto_delete(data, label);
        }
    }

private:
    void Assign(SharedData* data)
    {
        if (data != nullptr)
            data->references.fetch_add(1);
        SharedData* previous = m_Data;
        m_Data = data;
        Release(previous);
    }

    SharedData* m_Data = nullptr;
};
