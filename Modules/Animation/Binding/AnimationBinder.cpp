#include "Modules/Animation/Binding/AnimationBinder.h"

#include "Modules/Animation/Binding/AnimatedMaterialAccess.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
const int kBinderGameObjectClassID = 1;
const int kBinderTransformClassID = 4;
const int kBinderMaterialClassID = 21;
const int kBinderRendererClassID = 25;
const int kBinderLightClassID = 108;
const int kBinderScriptClassID = 114;
const int kBinderSkinnedMeshClassID = 137;
const uint32_t kBinderIntegerAsBool = 0x100;

bool BinderStartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BinderFloatIsOn(float value)
{
    return value > 0.001f || value < -0.001f;
}

// The component the curve animates: the game object itself, the renderer of a material curve, or
// the component of the class (for scripts, the behaviour running that script).
Object* FindBindingTarget(Velto::GameObject& gameObject, int classID, MonoScript* script)
{
    if (classID == kBinderGameObjectClassID)
        return &gameObject;
    const int lookupClass = classID == kBinderMaterialClassID ? kBinderRendererClassID : classID;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(lookupClass))
            continue;
        if (lookupClass != kBinderScriptClassID)
            return component;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        if (script == nullptr || behaviour->GetScript().GetInstanceID() == script->GetInstanceID())
            return component;
    }
    return nullptr;
}

// [N]. prefix, property name and component suffix of a material attribute.
bool ParseMaterialAttribute(const char* attribute, void** targetPtr, int* targetType)
{
    int material = 0;
    const char* text = attribute;
    if (*text == '[')
    {
        const char* dot = std::strchr(text, '.');
        if (dot == nullptr)
            return false;
        material = std::atoi(text + 1);
        const char* close = std::strchr(text, ']');
        if (close == nullptr || close > dot)
            return false;
        text = dot + 1;
    }
    const char* dot = std::strchr(text, '.');
    const VeltoStr property = dot != nullptr ? VeltoStr(text, dot - text) : VeltoStr(text);
    const int propertyIndex = RavidoDev::GetFastPropertyIndexByName(property.c_str());
    int component = 0;
    int kind = kLegacyBindMaterialFloat;
    if (dot != nullptr)
    {
        const char* suffix = dot + 1;
        const char last = attribute[std::strlen(attribute) - 1];
        kind = kLegacyBindMaterialColor;
        switch (*suffix)
        {
        case 'r':
            if (std::strlen(suffix) != 1)
                return false;
            component = 0;
            break;
        case 'x':
            component = 0;
            break;
        case 'g':
        case 'y':
            component = 1;
            break;
        case 'b':
        case 'z':
            component = 2;
            break;
        case 'a':
        case 'w':
            component = 3;
            break;
        case 'o':
            kind = kLegacyBindMaterialScaleAndOffset;
            component = last == 'x' ? 2 : 3;
            break;
        case 's':
            kind = kLegacyBindMaterialScaleAndOffset;
            component = last == 'x' ? 0 : 1;
            break;
        default:
            return false;
        }
    }
    *targetType = static_cast<int>((static_cast<uint32_t>(propertyIndex) << 4)
        | (static_cast<uint32_t>(component) << 28) | static_cast<uint32_t>(kind));
    *targetPtr = reinterpret_cast<void*>(static_cast<intptr_t>(material));
    return true;
}

// The type tree of a script behaviour with the managed fields' offsets (bit 31 set).
bool GenerateScriptTypeTree(MonoBehaviour& behaviour, TypeTree& tree)
{
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr)
    {
        GenerateTypeTree(behaviour, &tree);
        return true;
    }
    const Object::RTTI* rtti = Object::ClassIDToRTTI(behaviour.GetClassID());
    ProxyTransfer proxy(tree, 0, &behaviour, rtti != nullptr ? rtti->size : 0);
    proxy.SetScriptingObject(instance, scripting_object_get_size(instance));
    behaviour.VirtualRedirectTransfer(proxy);
    return true;
}

void CollectTopMostMarked(
    Velto::Transform& transform, const std::set<Velto::Transform*>& marked, std::vector<Velto::Transform*>& roots)
{
    if (marked.count(&transform) != 0)
    {
        roots.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectTopMostMarked(transform.GetChild(i), marked, roots);
}
} // namespace

void CurveID::CalculateHash()
{
    hash_cstring text;
    hash = text(path) ^ text(attribute) ^ 4u;
    if (hash == 0 || hash == 1)
        hash = 2;
}

bool CurveID::operator==(const CurveID& other) const
{
    return hash == other.hash && classID == other.classID && std::strcmp(path, other.path) == 0
        && std::strcmp(attribute, other.attribute) == 0 && script == other.script;
}

AnimationBinder::~AnimationBinder()
{
    for (auto& entry : m_TypeTrees)
        VELTO_DELETE(entry.second, kMemTypeTree);
    m_TypeTrees.clear();
}

AnimationBinder& GetAnimationBinder()
{
    static AnimationBinder s_Binder;
    return s_Binder;
}

void AnimationBinder::InitCurveIDLookup(CurveIDLookup& lookup)
{
    lookup.set_empty_key(CurveID("", -1, "", nullptr, 0));
    lookup.set_deleted_key(CurveID("", -1, "", nullptr, 1));
    lookup.resize(1024);
}

int AnimationBinder::InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& id)
{
    auto found = lookup.find(id);
    if (found != lookup.end())
        return found->second;
    const int index = static_cast<int>(lookup.size());
    lookup.insert(std::make_pair(id, index));
    return index;
}

bool AnimationBinder::BindSlot(const CurveID& id, Velto::Transform& target, BoundCurveDeprecated& bound)
{
    Velto::GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    Object* object = nullptr;
    void* targetPtr = nullptr;
    int targetType = 0;
    if (id.classID == kBinderLightClassID)
    {
        if (!BindGenericFloatCurve(id, object, gameObject, &target, targetPtr, targetType, bound.boundCurve))
            return false;
    }
    else
        object = FindBindingTarget(*gameObject, id.classID, id.script);
    if (object == nullptr)
        return false;
    if (!CalculateTargetPtr(id.classID, object, id.attribute, &targetPtr, &targetType))
        return false;
    bound.targetPtr = targetPtr;
    bound.targetType = static_cast<uint32_t>(targetType);
    bound.targetObject = object;
    bound.targetInstanceID = object->GetInstanceID();
    return true;
}

void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Velto::Transform& root, BoundCurves& bound,
    std::vector<Velto::Transform*>& affectedRoots, int& transformChangedMask)
{
    bound.resize_initialized(lookup.size(), BoundCurveDeprecated());
    transformChangedMask = 0;
    std::set<Velto::Transform*> marked;
    for (const auto& entry : lookup)
    {
        const CurveID& id = entry.first;
        BoundCurveDeprecated& slot = bound[entry.second];
        const uint32_t ownedWord = slot.boundStateMask;
        slot = BoundCurveDeprecated();
        slot.boundStateMask = ownedWord;
        Velto::Transform* target
            = id.path[0] == '\0' ? &root : Velto::FindRelativeTransformWithPath(root, id.path, false);
        if (target == nullptr || !BindSlot(id, *target, slot))
        {
            slot = BoundCurveDeprecated();
            slot.boundStateMask = ownedWord;
            continue;
        }
        if (id.classID == kBinderTransformClassID)
        {
            marked.insert(target);
            if (BinderStartsWith(id.attribute, "m_LocalRotation") || BinderStartsWith(id.attribute, "m_LocalEuler"))
                transformChangedMask |= Velto::kRotationChanged;
            else if (BinderStartsWith(id.attribute, "m_LocalPosition"))
                transformChangedMask |= Velto::kPositionChanged;
            else if (BinderStartsWith(id.attribute, "m_LocalScale"))
                transformChangedMask |= Velto::kScaleChanged;
        }
    }
    affectedRoots.clear();
    CollectTopMostMarked(root, marked, affectedRoots);
}

void AnimationBinder::BindCurves(const CurveIDLookup& lookup, Velto::GameObject& root, BoundCurves& bound)
{
    Velto::Transform* transform = root.QueryComponentTransform();
    if (transform == nullptr)
        return;
    std::vector<Velto::Transform*> roots;
    int mask = 0;
    BindCurves(lookup, *transform, bound, roots, mask);
}

bool AnimationBinder::BindCurve(const CurveID& id, BoundCurveDeprecated& bound, Velto::Transform& root)
{
    bound = BoundCurveDeprecated();
    Velto::Transform* target = id.path[0] == '\0' ? &root : Velto::FindRelativeTransformWithPath(root, id.path, false);
    if (target == nullptr || !BindSlot(id, *target, bound))
    {
        bound = BoundCurveDeprecated();
        return false;
    }
    return true;
}

void AnimationBinder::RemoveUnboundCurves(CurveIDLookup& lookup, BoundCurves& bound)
{
    if (bound.size() == lookup.size())
        return;
    if (lookup.empty())
    {
        bound.clear();
        return;
    }
    dynamic_array<int> newIndex(kMemTempAlloc);
    newIndex.resize_initialized(bound.size(), -1);
    size_t kept = 0;
    for (size_t i = 0; i < bound.size(); ++i)
    {
        if (bound[i].GetKind() == kLegacyUnbound)
            continue;
        newIndex[i] = static_cast<int>(kept);
        bound[kept++] = bound[i];
    }
    bound.resize_uninitialized(kept);
    for (auto& entry : lookup)
        if (entry.second >= 0 && entry.second < static_cast<int>(newIndex.size()))
            entry.second = newIndex[entry.second];
}

TypeTree* AnimationBinder::GetCachedTypeTree(int classID, Object& target)
{
    auto found = m_TypeTrees.find(classID);
    if (found != m_TypeTrees.end())
        return found->second;
    TypeTree* tree = VELTO_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
    GenerateTypeTree(target, tree);
    m_TypeTrees[classID] = tree;
    return tree;
}

bool AnimationBinder::CalculateTargetPtr(
    int classID, Object* target, const char* attribute, void** targetPtr, int* targetType)
{
    if (*targetType == kLegacyBindGeneric)
        return true;
    if (classID == kBinderTransformClassID)
    {
        Velto::Transform& transform = static_cast<Velto::Transform&>(*target);
        // The animated fields are written in place; the component tells the transform afterwards.
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
        {
            *targetType = kLegacyBindTransformPosition;
            *targetPtr = const_cast<Vector3f*>(&transform.GetLocalPosition());
            return true;
        }
        if (std::strcmp(attribute, "m_LocalScale") == 0)
        {
            *targetType = kLegacyBindTransformScale;
            *targetPtr = const_cast<Vector3f*>(&transform.GetLocalScale());
            return true;
        }
        if (std::strcmp(attribute, "m_LocalRotation") == 0 || std::strcmp(attribute, "m_LocalEuler") == 0)
        {
            *targetType = attribute[7] == 'E' ? kLegacyBindTransformEuler : kLegacyBindTransformRotation;
            *targetPtr = const_cast<Quaternionf*>(&transform.GetLocalRotation());
            return true;
        }
    }
    else if (classID == kBinderMaterialClassID)
    {
        if (ParseMaterialAttribute(attribute, targetPtr, targetType))
            return true;
        *targetPtr = nullptr;
        *targetType = 0;
        return false;
    }
    else if (classID == kBinderGameObjectClassID && std::strcmp(attribute, "m_IsActive") == 0)
    {
        *targetType = kLegacyBindGameObjectActive;
        *targetPtr = target;
        return true;
    }
    else if (classID == kBinderSkinnedMeshClassID && BinderStartsWith(attribute, "blendShape."))
    {
        const int channel = FindAnimatedBlendShapeChannel(*target, attribute + std::strlen("blendShape."));
        if (channel >= 0)
        {
            *targetType = channel * 16 + kLegacyBindBlendShape;
            *targetPtr = target;
            return true;
        }
    }

    TypeTree* tree = nullptr;
    TypeTree scriptTree(kMemTypeTree);
    if (classID == kBinderScriptClassID)
    {
        // Script instances differ: their tree is made for this call only.
        GenerateScriptTypeTree(static_cast<MonoBehaviour&>(*target), scriptTree);
        tree = &scriptTree;
    }
    else
        tree = GetCachedTypeTree(classID, *target);
    *targetType = 0;
    *targetPtr = nullptr;
    if (tree->Root().IsNull())
        return false;
    const TypeTreeIterator field = FindAttributeInTypeTreeNoArrays(tree->Root(), attribute);
    if (field.IsNull() || field.ByteOffset() == kNoByteOffset)
        return false;
    const int kind = GetAnimatableBindType(field);
    if (kind == 0)
        return false;
    const uint32_t offset = field.ByteOffset();
    if ((offset & 0x80000000u) != 0)
    {
        MonoObject* instance = static_cast<MonoBehaviour&>(*target).GetInstance();
        if (instance == nullptr)
            return false;
        *targetPtr = reinterpret_cast<char*>(instance) + (offset & 0x7FFFFFFFu);
    }
    else
        *targetPtr = reinterpret_cast<char*>(target) + offset;
    *targetType = kind;
    return true;
}

int GetAnimatableBindType(const TypeTreeIterator& field)
{
    const TypeTreeString type = field.Type();
    if (type == "float")
        return kLegacyBindFloat;
    if (type == "bool")
        return kLegacyBindFloatToBool;
    if (type == "UInt8" && (field.GetNode().m_MetaFlag & kBinderIntegerAsBool) != 0)
        return kLegacyBindFloatToBool;
    if (type == "PPtr<Material>")
        return kLegacyBindMaterialPPtr;
    if (type == "PPtr<Sprite>")
        return kLegacyBindSpritePPtr;
    return 0;
}

bool AnimationBinder::SetFloatValue(const BoundCurveDeprecated& bound, float value)
{
    switch (bound.GetKind())
    {
    case kLegacyBindFloat:
        *static_cast<float*>(bound.targetPtr) = value;
        return true;
    case kLegacyBindFloatToBool:
        *static_cast<uint8_t*>(bound.targetPtr) = BinderFloatIsOn(value) ? 1 : 0;
        return true;
    case kLegacyBindBlendShape:
        return SetAnimatedBlendShapeWeight(*bound.targetObject, bound.GetIndex(), value);
    case kLegacyBindGameObjectActive:
        static_cast<Velto::GameObject*>(bound.targetObject)->SetSelfActive(BinderFloatIsOn(value));
        return true;
    case kLegacyBindGeneric:
        VeltoEngine::Animation::SetBoundCurveFloatValue(bound.boundCurve, value);
        return true;
    case kLegacyBindMaterialFloat:
    case kLegacyBindMaterialColor:
    case kLegacyBindMaterialScaleAndOffset:
    {
        const int index = static_cast<int>(reinterpret_cast<intptr_t>(bound.targetPtr));
        Velto::Material* material = GetAnimatedMaterialInstance(*bound.targetObject, index);
        if (material == nullptr)
            return false;
        RavidoDev::FastPropertyName property;
        property.index = static_cast<int>(bound.GetIndex());
        if (bound.GetKind() == kLegacyBindMaterialFloat)
            material->SetFloat(property, value);
        else if (bound.GetKind() == kLegacyBindMaterialColor)
            material->SetColorIndexed(property, static_cast<int>(bound.GetComponent()), value);
        else
            material->SetTextureScaleAndOffsetIndexed(property, static_cast<int>(bound.GetComponent()), value);
        return true;
    }
    default:
        return false;
    }
}

void AnimationBinder::SetValueAwakeGeneric(const BoundCurveDeprecated& bound)
{
    const uint32_t kind = bound.GetKind();
    if ((kind == kLegacyBindFloat || kind == kLegacyBindFloatToBool) && bound.targetObject != nullptr)
        bound.targetObject->AwakeFromLoad(static_cast<AwakeFromLoadMode>(16));
    else if (kind == kLegacyBindGeneric && bound.boundCurve.targetObject != nullptr)
        bound.boundCurve.targetObject->AwakeFromLoad(static_cast<AwakeFromLoadMode>(16));
}

bool BindGenericFloatCurve(const CurveID& id, Object*& target, Velto::GameObject*, Velto::Transform* transform,
    void*& targetPtr, int& targetType, VeltoEngine::Animation::BoundCurve& bound)
{
    if (transform == nullptr)
        return false;
    VeltoEngine::Animation::GenericBinding binding;
    const int scriptID = id.script != nullptr ? id.script->GetInstanceID() : 0;
    VeltoEngine::Animation::CreateGenericBinding(
        VeltoStr(id.path), id.classID, scriptID, VeltoStr(id.attribute), false, binding);
    if (VeltoEngine::Animation::BindGeneric(binding, *transform, bound) == VeltoEngine::Animation::kBindingFailed)
        return false;
    target = bound.targetObject;
    targetPtr = nullptr;
    targetType = kLegacyBindGeneric;
    return target != nullptr;
}
