#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"

class Object;
class MonoBehaviour;

#include <cstdint>

namespace VeltoEngine
{
namespace Animation
{
// The custom binding types of the binding objects other subsystems register.
enum CustomBindingType
{
    kUnbound = 0,
    kBindFloat = 5,
    kBindBool = 6,
    kBindGameObjectActive = 7,
    kBindMuscle = 8,
    kBindScriptObjectReference = 9,
    kBindTransformEuler = 10, // 10 + rotation order, to 15
    kBindBlendShape = 20,
    kBindMaterialReference = 21,
    kBindMaterialProperty = 22,
    kBindSpriteRenderer = 23,
    kBindMonoBehaviourEnabled = 24,
    kBindLightProperty = 25,
    kCustomBindingTypeCount = 26
};

// Class ids below this bound index the per-class table; every registered class id is below it.
const int kBindingClassTableSize = 327;

// One animatable field of a class: the hash of its dotted field path, its byte offset in the object,
// its bind type (5 float, 6 bool, 9 script object reference) and, for 9, the referenced class.
struct CachedBinding
{
    uint32_t hash;
    uint32_t offset;
    int bindType;
    int classID;
};

// The sorted animatable fields of one class, in one block: this header, then the entries.
struct CachedComponentBindings
{
    const void* scriptKey;
    int classID;
    uint32_t count;
    CachedBinding* entries;
};

// The one process-wide cache that resolves generic bindings, and the registry of the binding objects
// other subsystems own.
class GenericAnimationBindingCache
{
public:
    struct CustomBinding
    {
        int classID;
        int customType;
    };

    GenericAnimationBindingCache();

    // Appends the record and keeps the object in the custom type's slot; answers the record's
    // position, or -1 for a custom type outside the table (nothing is stored then).
    int RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    // Empties the slots holding the binding and drops their records.
    void UnregisterIAnimationBinding(IAnimationBinding* binding);
    IAnimationBinding* GetCustomBinding(int customType) const;
    const dynamic_array<CustomBinding>& GetCustomBindings() const { return m_CustomBindings; }

    uint32_t GetIsActiveHash() const { return m_IsActiveHash; }

    // The animatable fields of the component's class, built from its type tree on first use; null
    // for a class id outside the table.
    const CachedComponentBindings* GetComponentBindings(Object& component);
    // The animatable fields of the behaviour's script class, built on first use and kept until the
    // managed domain reloads; null without a managed instance.
    const CachedComponentBindings* GetScriptBindings(MonoBehaviour& behaviour);
    // Frees every script entry: script layouts may have changed.
    void DidReloadDomain();
    uint32_t GetScriptBindingsCount() const { return m_ScriptBindings.size(); }

    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

private:
    dynamic_array<CustomBinding> m_CustomBindings;
    IAnimationBinding* m_CustomBindingTable[kCustomBindingTypeCount];
    uint32_t m_IsActiveHash;
    CachedComponentBindings* m_ClassBindings[kBindingClassTableSize];
    dynamic_array<CachedComponentBindings*> m_ScriptBindings;
};

// Null before the animation module initialises and after its clean-up.
GenericAnimationBindingCache* GetGenericAnimationBindingCachePtr();
GenericAnimationBindingCache& GetGenericAnimationBindingCache();
void InitializeGenericAnimationBindingCache();
void CleanupGenericAnimationBindingCache();
} // namespace Animation
} // namespace VeltoEngine
