#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <cstddef>

// Holder of one process-wide object of type T, built through the memory manager under the
// holder's label and destroyed by the registry's clean-up pass. Declared as a static object;
// the constructor only fills fields, so the holder is ready before any static initialiser runs.
template<typename T>
class RuntimeStatic
{
public:
    enum InitilizationScheme
    {
        kInitializeImmediately = 0, // built during Setup itself
        kInitializeOnRuntimeInitialize = 1, // built when the registry's initialisers run
        kInitializeOnFirstUse = 2 // built by the first EnsureInitialized
    };

    enum
    {
        kMaxNameLength = 31
    };

    constexpr explicit RuntimeStatic(MemLabelIdentifier label, size_t alignment = kDefaultMemoryAlignment)
        : m_Instance(nullptr)
        , m_Label(label)
        , m_Alignment(alignment)
        , m_AreaName()
        , m_ObjectName()
    {
    }

    // Holder without names that registers itself at once.
    RuntimeStatic(
        MemLabelIdentifier label, InitilizationScheme scheme, int order = 0, size_t alignment = kDefaultMemoryAlignment)
        : RuntimeStatic(label, alignment)
    {
        Setup(nullptr, nullptr, scheme, order);
    }

    // Names the holder, applies the scheme and registers the clean-up (and, for scheme 1, the
    // initialiser) with the given order. Null names are stored empty; longer names are cut.
    void Setup(const char* areaName, const char* objectName, InitilizationScheme scheme, int order,
        RuntimeInitializeAndCleanupRegistry& registry = RuntimeInitializeAndCleanupRegistry::GetGlobal())
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (scheme == kInitializeImmediately)
            Initialize();
        registry.Register(
            scheme == kInitializeOnRuntimeInitialize ? &StaticInitialize : nullptr, &StaticDestroy, order, this);
    }

    void Initialize() { m_Instance = new (m_Label, m_Alignment, m_AreaName, m_ObjectName, __FILE__, __LINE__) T(); }

    T* EnsureInitialized()
    {
        if (m_Instance == nullptr)
            Initialize();
        return m_Instance;
    }

    static void StaticInitialize(void* userData)
    {
        RuntimeStatic* holder = static_cast<RuntimeStatic*>(userData);
        if (holder->m_Instance == nullptr)
            holder->Initialize();
    }

    static void StaticDestroy(void* userData)
    {
        RuntimeStatic* holder = static_cast<RuntimeStatic*>(userData);
        if (holder->m_Instance != nullptr)
            holder->m_Instance->~T();
        free_alloc_internal(holder->m_Instance, holder->m_Label);
        holder->m_Instance = nullptr;
    }

    T* GetPointer() const { return m_Instance; }
    T& operator*() const { return *m_Instance; }
    T* operator->() const { return m_Instance; }
    bool IsInitialized() const { return m_Instance != nullptr; }

    MemLabelIdentifier GetLabel() const { return m_Label; }
    size_t GetAlignment() const { return m_Alignment; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

private:
    static void CopyName(char (&destination)[kMaxNameLength + 1], const char* source)
    {
        size_t length = 0;
        if (source != nullptr)
        {
            for (; length < kMaxNameLength && source[length] != '\0'; ++length)
                destination[length] = source[length];
        }
        destination[length] = '\0';
    }

    T* m_Instance;
    MemLabelIdentifier m_Label;
    size_t m_Alignment;
    char m_AreaName[kMaxNameLength + 1];
    char m_ObjectName[kMaxNameLength + 1];
};
