#include "Modules/Animation/Binding/CachedBindingsBuilder.h"

#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cstring>

namespace VeltoEngine
{
namespace Animation
{
namespace
{
const TransferMetaFlags kBindingNeverAnimate = 0x800000;
const TransferMetaFlags kBindingIntegerAsBool = 0x100;
const int kScriptBehaviourClassID = 114;

// The bind type a field node allows: 5 float, 6 bool (or a byte flagged as one), else 0.
int FieldBindType(const TypeTreeIterator& node)
{
    const TypeTreeNode& data = node.GetNode();
    if ((data.m_MetaFlag & kBindingNeverAnimate) != 0)
        return 0;
    const TypeTreeString type = node.Type();
    if (type == "float")
        return kBindFloat;
    if (type == "bool" || (type == "UInt8" && (data.m_MetaFlag & kBindingIntegerAsBool) != 0))
        return kBindBool;
    return 0;
}

// Calls visit(node, hash of its dotted path) for every node below the root, depth first.
template<class Visit>
void ForEachFieldWithPathHash(const TypeTree& tree, Visit visit)
{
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
        visit(node, state.checksum());
    }
}

// One block, 16-byte aligned: the header, then the entries sorted by hash.
CachedComponentBindings* CreateCachedBindings(dynamic_array<CachedBinding>& entries, const void* scriptKey, int classID)
{
    std::sort(
        entries.begin(), entries.end(), [](const CachedBinding& a, const CachedBinding& b) { return a.hash < b.hash; });
    const size_t headerBytes = (sizeof(CachedComponentBindings) + 15) & ~size_t(15);
    const size_t bytes = headerBytes + entries.size() * sizeof(CachedBinding);
    void* block = VELTO_MALLOC_ALIGNED(kMemAnimation, bytes, 16);
    kelvora::memory::InPlaceAllocator carve(block, bytes);
    CachedComponentBindings* header
        = static_cast<CachedComponentBindings*>(carve.Allocate(sizeof(CachedComponentBindings), 16));
    header->scriptKey = scriptKey;
    header->classID = classID;
    header->count = entries.size();
    header->entries = entries.empty()
        ? nullptr
        : static_cast<CachedBinding*>(carve.Allocate(entries.size() * sizeof(CachedBinding), 4));
    if (header->entries != nullptr)
        std::memcpy(header->entries, entries.begin(), entries.size() * sizeof(CachedBinding));
    return header;
}

// The engine class a direct script field refers to, with the field's offset in the instance; -1
// when the field is not a reference to an engine object a curve may assign.
int ScriptFieldObjectClassID(MonoClass* klass, const char* name, uint32_t& offset)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return -1;
    MonoClass* fieldClass = scripting_class_from_type(scripting_field_get_type(field));
    const int classID = fieldClass != nullptr ? Scripting::GetClassIDFromScriptingClass(fieldClass) : -1;
    const int fieldOffset = scripting_field_get_offset(field);
    if (classID == -1 || classID == 0 || classID == kScriptBehaviourClassID || fieldOffset < 0)
        return -1;
    offset = static_cast<uint32_t>(fieldOffset);
    return classID;
}
} // namespace

CachedComponentBindings* BuildNativeBindings(Object& component)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(component, &tree);
    dynamic_array<CachedBinding> entries(kMemTempAlloc);
    ForEachFieldWithPathHash(tree,
        [&entries](const TypeTreeIterator& node, uint32_t hash)
        {
            const uint32_t offset = node.ByteOffset();
            const int bindType = FieldBindType(node);
            if (bindType != 0 && offset != kNoByteOffset && (offset & kCommonStringOffsetBit) == 0)
                entries.push_back(CachedBinding { hash, offset, bindType, -1 });
        });
    return CreateCachedBindings(entries, nullptr, component.GetClassID());
}

CachedComponentBindings* BuildScriptBindings(MonoBehaviour& behaviour)
{
    MonoObject* instance = behaviour.GetInstance();
    MonoClass* klass = behaviour.GetClass();
    if (instance == nullptr || klass == nullptr)
        return nullptr;
    // Offsets inside the managed instance come out with the high bit set.
    TypeTree tree(kMemTempAlloc);
    const Object::RTTI* rtti = Object::ClassIDToRTTI(behaviour.GetClassID());
    ProxyTransfer proxy(tree, 0, &behaviour, rtti != nullptr ? rtti->size : 0);
    proxy.SetScriptingObject(instance, scripting_object_get_size(instance));
    behaviour.VirtualRedirectTransfer(proxy);

    dynamic_array<CachedBinding> entries(kMemTempAlloc);
    ForEachFieldWithPathHash(tree,
        [&](const TypeTreeIterator& node, uint32_t hash)
        {
            const uint32_t offset = node.ByteOffset();
            // The behaviour's own fields live in the native object: not the script's.
            if ((offset & kCommonStringOffsetBit) == 0)
                return;
            const int bindType = FieldBindType(node);
            if (bindType != 0)
            {
                if (offset != kNoByteOffset)
                    entries.push_back(CachedBinding { hash, offset & ~kCommonStringOffsetBit, bindType, -1 });
                return;
            }
            if (node.GetNode().m_Level != 1)
                return;
            uint32_t fieldOffset = 0;
            const int classID = ScriptFieldObjectClassID(klass, node.Name().c_str(), fieldOffset);
            if (classID != -1)
                entries.push_back(CachedBinding { hash, fieldOffset, kBindScriptObjectReference, classID });
        });
    return CreateCachedBindings(entries, behaviour.GetScriptCache(), behaviour.GetClassID());
}

void DestroyCachedBindings(CachedComponentBindings* bindings)
{
    if (bindings != nullptr)
        VELTO_FREE(kMemAnimation, bindings);
}
} // namespace Animation
} // namespace VeltoEngine
