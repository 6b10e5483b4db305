#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

// The block that weak pointers and their target share. The target clears the typed pointer when
// it goes away; the block itself lives until the last weak pointer lets go of it.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemLabelIdentifier label)
        : ThreadSharedObject(label)
    {
    }
};

// A pointer that learns when its target is gone. Copies share one block; clearing any of them
// clears the target for all (the target itself calls Clear on its own weak pointer when it dies).
template<class T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(T* target, MemLabelIdentifier label)
            : WeakPtrSharedData(label)
            , m_Target(target)
        {
        }
        T* m_Target;
    };

    WeakPtr()
        : m_Data(nullptr)
    {
    }
    WeakPtr(T* target, MemLabelIdentifier label)
        : m_Data(target != nullptr ? VELTO_NEW(SharedData, label)(target, label) : nullptr)
    {
    }
    WeakPtr(const WeakPtr& other)
        : m_Data(other.m_Data)
    {
        if (m_Data != nullptr)
            m_Data->AddRef();
    }
    WeakPtr& operator=(const WeakPtr& other)
    {
        SharedData* data = other.m_Data;
        if (data != nullptr)
            data->AddRef();
        Reset();
        m_Data = data;
        return *this;
    }
    ~WeakPtr() { Reset(); }

    T* Get() const { return m_Data != nullptr ? m_Data->m_Target : nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    // The target is gone for every weak pointer on the block; this one lets go of the block.
    void Clear()
    {
        if (m_Data == nullptr)
            return;
        m_Data->m_Target = nullptr;
        Reset();
    }

    // Lets go of the block without touching the target.
    void Reset()
    {
        if (m_Data != nullptr)
            m_Data->Release();
        m_Data = nullptr;
    }

    const SharedData* GetSharedData() const { return m_Data; }

private:
    SharedData* m_Data;
};
