#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"

#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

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
{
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

void InitializeGenericAnimationBindingCache()
{
    if (s_GenericAnimationBindingCache == nullptr)
        s_GenericAnimationBindingCache = VELTO_NEW(GenericAnimationBindingCache, kMemAnimation)();
}

void CleanupGenericAnimationBindingCache()
{
    VELTO_DELETE(s_GenericAnimationBindingCache, kMemAnimation);
}
} // namespace Animation
} // namespace VeltoEngine
