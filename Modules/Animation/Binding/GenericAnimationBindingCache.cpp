#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"

#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cstring>

namespace VeltoEngine
{
namespace Animation
{
namespace
{
GenericAnimationBindingCache* s_GenericAnimationBindingCache = nullptr;

const TransferMetaFlags kBindingNeverAnimate = 0x800000;
const TransferMetaFlags kBindingIntegerAsBool = 0x100;

// The bind type a native field node allows: 5 float, 6 bool (or a byte flagged as one), else 0.
int NativeFieldBindType(const TypeTreeIterator& node)
{
    const TypeTreeNode& data = node.GetNode();
    if ((data.m_MetaFlag & kBindingNeverAnimate) != 0)
        return 0;
    const TypeTreeString type = node.Type();
    if (type == "float")
        return 5;
    if (type == "bool" || (type == "UInt8" && (data.m_MetaFlag & kBindingIntegerAsBool) != 0))
        return 6;
    return 0;
}

CachedComponentBindings* BuildNativeBindings(Object& component)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(component, &tree);
    dynamic_array<CachedBinding> entries(kMemTempAlloc);
    // The running checksum of each depth's dotted path.
    dynamic_array<kelvora::crc32> states(kMemTempAlloc);
    const uint32_t nodeCount = tree.Nodes().size();
    for (uint32_t i = 1; i < nodeCount; ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const uint32_t level = node.GetNode().m_Level;
        if (states.size() < level + 1)
            states.resize_initialized(level + 1, kelvora::crc32());
        kelvora::crc32 state = level >= 2 ? states[level - 1] : kelvora::crc32();
        if (!state.IsFresh())
            state.process_block(".", "." + 1);
        const char* name = node.Name().c_str();
        state.process_block(name, name + std::strlen(name));
        states[level] = state;
        const uint32_t offset = node.ByteOffset();
        const int bindType = NativeFieldBindType(node);
        if (bindType != 0 && offset != kNoByteOffset && (offset & kCommonStringOffsetBit) == 0)
            entries.push_back(CachedBinding { state.checksum(), offset, bindType, -1 });
    }
    std::sort(
        entries.begin(), entries.end(), [](const CachedBinding& a, const CachedBinding& b) { return a.hash < b.hash; });

    const size_t headerBytes = (sizeof(CachedComponentBindings) + 15) & ~size_t(15);
    const size_t bytes = headerBytes + entries.size() * sizeof(CachedBinding);
    void* block = VELTO_MALLOC_ALIGNED(kMemAnimation, bytes, 16);
    kelvora::memory::InPlaceAllocator carve(block, bytes);
    CachedComponentBindings* header
        = static_cast<CachedComponentBindings*>(carve.Allocate(sizeof(CachedComponentBindings), 16));
    header->scriptKey = nullptr;
    header->classID = component.GetClassID();
    header->count = entries.size();
    header->entries = entries.empty()
        ? nullptr
        : static_cast<CachedBinding*>(carve.Allocate(entries.size() * sizeof(CachedBinding), 4));
    if (header->entries != nullptr)
        std::memcpy(header->entries, entries.begin(), entries.size() * sizeof(CachedBinding));
    return header;
}
} // namespace

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_CustomBindings(kMemDynamicArray)
    , m_CustomBindingTable()
    , m_IsActiveHash(kelvora::ProcessString("m_IsActive"))
    , m_ClassBindings()
{
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    for (CachedComponentBindings*& bindings : m_ClassBindings)
    {
        if (bindings != nullptr)
            VELTO_FREE(kMemAnimation, bindings);
        bindings = nullptr;
    }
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
