#include "Modules/Animation/Binding/GenericBinding.h"

#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>
#include <cstring>

namespace VeltoEngine
{
namespace Animation
{
namespace
{
const int kGameObjectClassID = 1;
const int kAnimatorClassID = 95;
const int kScriptClassID = 114;

// Feeds a transform's path below root, '/'-joined, into the running checksum.
bool FeedTransformPath(Velto::Transform& root, Velto::Transform& transform, kelvora::crc32& state)
{
    if (&transform == &root)
        return true;
    Velto::Transform* parent = transform.GetParent();
    if (parent == nullptr || !FeedTransformPath(root, *parent, state))
        return false;
    if (!state.IsFresh())
        state.process_block("/", "/" + 1);
    const char* name = transform.GetGameObject().GetName();
    state.process_block(name, name + std::strlen(name));
    return true;
}

Velto::Transform* FindTransformBelow(Velto::Transform& root, Velto::Transform& transform, uint32_t pathHash)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Velto::Transform& child = transform.GetChild(i);
        kelvora::crc32 state;
        if (FeedTransformPath(root, child, state) && state.checksum() == pathHash)
            return &child;
        if (Velto::Transform* found = FindTransformBelow(root, child, pathHash))
            return found;
    }
    return nullptr;
}

// The first entry of the sorted bindings with exactly the hash, or null.
const CachedBinding* FindCachedBinding(const CachedComponentBindings& bindings, uint32_t hash)
{
    const CachedBinding* first = bindings.entries;
    const CachedBinding* last = bindings.entries + bindings.count;
    while (first < last)
    {
        const CachedBinding* middle = first + (last - first) / 2;
        if (middle->hash < hash)
            first = middle + 1;
        else
            last = middle;
    }
    return first != bindings.entries + bindings.count && first->hash == hash ? first : nullptr;
}

int BindCustom(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCachePtr();
    IAnimationBinding* customBinding = cache != nullptr ? cache->GetCustomBinding(binding.customType) : nullptr;
    Object* component = binding.classID == kScriptClassID
        ? static_cast<Object*>(FindBindingScriptBehaviour(binding, target))
        : target.GetGameObject().QueryComponentImplementation(binding.classID);
    if (customBinding == nullptr || component == nullptr)
        return kBindingFailed;
    BoundCurve curve;
    curve.bindType = binding.customType;
    curve.customBinding = customBinding;
    curve.targetObject = component;
    const int result = customBinding->BindValue(*component, binding, curve);
    if (result != kBindingFailed)
        out = curve;
    return result;
}

// Completes the curve from the entry of the attribute's hash, based at base; the result follows
// the curve's kind and the entry's bind type.
int BindCachedAttribute(const GenericBinding& binding, const CachedComponentBindings* bindings, char* base,
    Object* targetObject, BoundCurve& out)
{
    const CachedBinding* entry = bindings != nullptr ? FindCachedBinding(*bindings, binding.attribute) : nullptr;
    if (entry == nullptr)
    {
        out.bindType = kUnbound;
        return kBindingFailed;
    }
    out.targetPtr = base + entry->offset;
    out.bindType = entry->bindType;
    out.targetObject = targetObject;
    if (!binding.isPPtrCurve && entry->bindType == kBindBool)
        return kBoolValue;
    if (!binding.isPPtrCurve && entry->bindType == kBindFloat)
        return kFloatValue;
    if (binding.isPPtrCurve && entry->bindType == kBindScriptObjectReference)
    {
        out.objectClassID = entry->classID;
        return entry->classID;
    }
    out = BoundCurve();
    return kBindingFailed;
}

int BindGenericComponent(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCachePtr();
    Velto::Component* component = target.GetGameObject().QueryComponentImplementation(binding.classID);
    const CachedComponentBindings* bindings
        = cache != nullptr && component != nullptr ? cache->GetComponentBindings(*component) : nullptr;
    return BindCachedAttribute(binding, bindings, reinterpret_cast<char*>(component), component, out);
}

int BindScript(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCachePtr();
    MonoBehaviour* behaviour = FindBindingScriptBehaviour(binding, target);
    MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (cache == nullptr || instance == nullptr)
    {
        out.bindType = kUnbound;
        return kBindingFailed;
    }
    return BindCachedAttribute(
        binding, cache->GetScriptBindings(*behaviour), reinterpret_cast<char*>(instance), behaviour, out);
}

bool BindingFloatIsOn(float value)
{
    return value > 0.001f || value < -0.001f;
}
} // namespace

MonoBehaviour* FindBindingScriptBehaviour(const GenericBinding& binding, Velto::Transform& target)
{
    // A reference to anything but a script asset counts as no script.
    MonoScript* script = dynamic_cast<MonoScript*>(Object::IDToPointer(binding.script));
    MonoClass* klass = script != nullptr ? script->GetClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    return dynamic_cast<MonoBehaviour*>(Velto::GetComponentWithScript(
        target.GetGameObject(), kScriptClassID, reinterpret_cast<ScriptingClassPtr>(klass)));
}

uint32_t HashTransformPath(const VeltoStr& path)
{
    return kelvora::ProcessString(path.c_str());
}

void CreateGenericBinding(const VeltoStr& path, int classID, int scriptInstanceID, const VeltoStr& attribute,
    bool isPPtrCurve, GenericBinding& out)
{
    out = GenericBinding();
    out.path = HashTransformPath(path);
    out.attribute = kelvora::ProcessString(attribute.c_str());
    out.script = scriptInstanceID;
    out.classID = static_cast<uint16_t>(classID);
    out.isPPtrCurve = isPPtrCurve ? 1 : 0;
    if (!isPPtrCurve && classID == kAnimatorClassID)
    {
        const int muscle = kelvora::animation::FindMuscleIndex(out.attribute);
        if (muscle != -1)
        {
            out.attribute = static_cast<uint32_t>(muscle);
            out.customType = kBindMuscle;
            return;
        }
    }
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCachePtr();
    if (cache == nullptr)
        return;
    for (const GenericAnimationBindingCache::CustomBinding& record : cache->GetCustomBindings())
    {
        IAnimationBinding* binding = cache->GetCustomBinding(record.customType);
        if (binding == nullptr || !Object::IsDerivedFromClassID(classID, record.classID))
            continue;
        if (binding->GenerateBinding(attribute, isPPtrCurve, out) != 0)
        {
            out.customType = static_cast<uint8_t>(record.customType);
            return;
        }
    }
}

void CreateTransformBinding(const VeltoStr& path, int kind, GenericBinding& out)
{
    out = GenericBinding();
    out.path = HashTransformPath(path);
    out.attribute = static_cast<uint32_t>(kind);
    out.classID = 4;
}

Velto::Transform* FindTransformWithPathHash(Velto::Transform& root, uint32_t pathHash)
{
    return pathHash == 0 ? &root : FindTransformBelow(root, root, pathHash);
}

int BindGeneric(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out)
{
    // Class ids index a table of kBindingClassTableSize classes; one past it names nothing.
    if (binding.classID >= kBindingClassTableSize)
        return kBindingFailed;
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    if (binding.classID == kGameObjectClassID)
    {
        GenericAnimationBindingCache* cache = GetGenericAnimationBindingCachePtr();
        // The active state of the animated root itself is never bound.
        if (cache == nullptr || binding.attribute != cache->GetIsActiveHash() || binding.path == 0)
            return kBindingFailed;
        out = BoundCurve();
        out.bindType = kBindGameObjectActive;
        out.targetObject = &target.GetGameObject();
        return kBoolValue;
    }
    if (binding.classID == kAnimatorClassID)
        return kFloatValue;
    if (binding.classID == kScriptClassID)
        return BindScript(binding, target, out);
    return BindGenericComponent(binding, target, out);
}

int BindPPtrGeneric(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out)
{
    if (binding.classID >= kBindingClassTableSize)
        return kBindingFailed;
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    if (binding.classID == kScriptClassID)
        return BindScript(binding, target, out);
    return kBindingFailed;
}

float GetBoundCurveFloatValue(const BoundCurve& curve)
{
    switch (curve.bindType)
    {
    case kBindFloat:
        return *static_cast<const float*>(curve.targetPtr);
    case kBindBool:
        return *static_cast<const uint8_t*>(curve.targetPtr) != 0 ? 1.0f : 0.0f;
    case kBindGameObjectActive:
        return static_cast<Velto::GameObject*>(curve.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default:
        return curve.customBinding != nullptr ? curve.customBinding->GetFloatValue(curve) : 0.0f;
    }
}

bool SetBoundCurveFloatValue(const BoundCurve& curve, float value)
{
    switch (curve.bindType)
    {
    case kBindFloat:
    {
        float& field = *static_cast<float*>(curve.targetPtr);
        const bool changed = !(field == value);
        field = value;
        return changed;
    }
    case kBindBool:
    {
        uint8_t& field = *static_cast<uint8_t*>(curve.targetPtr);
        const uint8_t next = BindingFloatIsOn(value) ? 1 : 0;
        const bool changed = field != next;
        field = next;
        return changed;
    }
    case kBindGameObjectActive:
        static_cast<Velto::GameObject*>(curve.targetObject)->SetSelfActive(BindingFloatIsOn(value));
        return false;
    default:
        if (curve.customBinding != nullptr)
            curve.customBinding->SetFloatValue(curve, value);
        return false;
    }
}

int GetBoundCurveIntValue(const BoundCurve& curve)
{
    if (curve.bindType == kBindScriptObjectReference)
    {
        MonoObject* wrapper;
        std::memcpy(&wrapper, curve.targetPtr, sizeof(wrapper));
        return Scripting::GetInstanceIDFromScriptingWrapper(wrapper);
    }
    return curve.customBinding != nullptr ? curve.customBinding->GetPPtrValue(curve) : 0;
}

bool SetBoundCurveIntValue(const BoundCurve& curve, int instanceID)
{
    if (curve.bindType == kBindScriptObjectReference)
    {
        // The field holds the object's managed wrapper (loaded if need be), or null for none. The
        // clip's reference curve comes from data and may name an object of another class than the
        // field's, which managed code would call as what it is not: that is no object.
        Object* object = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
        if (object != nullptr && !object->IsDerivedFrom(curve.objectClassID))
            object = RefuseReferenceOfOtherClass(*object, curve.objectClassID);
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(object);
        MonoObject* previous;
        std::memcpy(&previous, curve.targetPtr, sizeof(previous));
        std::memcpy(curve.targetPtr, &wrapper, sizeof(wrapper));
        return previous != wrapper;
    }
    if (curve.customBinding != nullptr)
        curve.customBinding->SetPPtrValue(curve, instanceID);
    return false;
}
} // namespace Animation
} // namespace VeltoEngine
