#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"

#include "Modules/Animation/Binding/CachedBindingsBuilder.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectModel/Object.h"

namespace VeltoEngine
{
namespace Animation
{
namespace
{
GenericAnimationBindingCache* s_GenericAnimationBindingCache = nullptr;
} // namespace

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_CustomBindings(kMemDynamicArray)
    , m_CustomBindingTable()
    , m_IsActiveHash(kelvora::ProcessString("m_IsActive"))
    , m_ClassBindings()
    , m_ScriptBindings(kMemDynamicArray)
{
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (CachedComponentBindings*& bindings : m_ClassBindings)
    {
        if (bindings != nullptr)
            DestroyCachedBindings(bindings);
        bindings = nullptr;
    }
    DidReloadDomain();
}

const CachedComponentBindings* GenericAnimationBindingCache::GetScriptBindings(MonoBehaviour& behaviour)
{
    const void* key = behaviour.GetScriptCache();
    if (key == nullptr || behaviour.GetInstance() == nullptr)
        return nullptr;
    for (CachedComponentBindings* bindings : m_ScriptBindings)
        if (bindings->scriptKey == key)
            return bindings;
    CachedComponentBindings* built = BuildScriptBindings(behaviour);
    if (built != nullptr)
        m_ScriptBindings.push_back(built);
    return built;
}

void GenericAnimationBindingCache::DidReloadDomain()
{
    for (CachedComponentBindings* bindings : m_ScriptBindings)
        DestroyCachedBindings(bindings);
    m_ScriptBindings.clear();
}

const CachedComponentBindings* GenericAnimationBindingCache::GetComponentBindings(Object& component)
{
    const int classID = component.GetClassID();
    if (classID < 0 || classID >= kBindingClassTableSize)
        return nullptr;
    if (m_ClassBindings[classID] == nullptr)
        m_ClassBindings[classID] = BuildNativeBindings(component);
    return m_ClassBindings[classID];
}

int GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingTypeCount)
    {
        ErrorString("Animation binding registered with a custom type outside the binding table");
        return -1;
    }
    m_CustomBindings.push_back(CustomBinding { classID, customType });
    m_CustomBindingTable[customType] = binding;
    return static_cast<int>(m_CustomBindings.size()) - 1;
}

void GenericAnimationBindingCache::UnregisterIAnimationBinding(IAnimationBinding* binding)
{
    if (binding == nullptr)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < m_CustomBindings.size(); ++i)
        if (m_CustomBindingTable[m_CustomBindings[i].customType] != binding)
            m_CustomBindings[kept++] = m_CustomBindings[i];
    m_CustomBindings.resize_uninitialized(kept);
    for (IAnimationBinding*& slot : m_CustomBindingTable)
        if (slot == binding)
            slot = nullptr;
}

IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int customType) const
{
    return customType >= 0 && customType < kCustomBindingTypeCount ? m_CustomBindingTable[customType] : nullptr;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCachePtr()
{
    return s_GenericAnimationBindingCache;
}

GenericAnimationBindingCache& GetGenericAnimationBindingCache()
{
    return *s_GenericAnimationBindingCache;
}

namespace
{
// Script layouts may change with a reload: their entries are rebuilt on next use.
void GenericAnimationBindingCacheDidReloadDomain()
{
    if (s_GenericAnimationBindingCache != nullptr)
        s_GenericAnimationBindingCache->DidReloadDomain();
}
} // namespace

void InitializeGenericAnimationBindingCache()
{
    if (s_GenericAnimationBindingCache != nullptr)
        return;
    s_GenericAnimationBindingCache = VELTO_NEW(GenericAnimationBindingCache, kMemAnimation)();
    GlobalCallbacks::Get().managedDomainReloaded.Register(&GenericAnimationBindingCacheDidReloadDomain);
}

void CleanupGenericAnimationBindingCache()
{
    GlobalCallbacks::Get().managedDomainReloaded.Unregister(&GenericAnimationBindingCacheDidReloadDomain);
    VELTO_DELETE(s_GenericAnimationBindingCache, kMemAnimation);
}
} // namespace Animation
} // namespace VeltoEngine
