#include "Modules/Animation/Binding/EditorCurveBindings.h"

#include "Modules/Animation/Binding/GenericAnimationBindingCache.h"
#include "Modules/Animation/Binding/GenericBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace VeltoEngine
{
namespace Animation
{
namespace
{
Velto::Transform* FindBindingTransform(Velto::GameObject& root, const EditorCurveBinding& binding)
{
    Velto::Transform* rootTransform = root.QueryComponentTransform();
    return rootTransform != nullptr ? FindTransformWithPathHash(*rootTransform, HashTransformPath(binding.path))
                                    : nullptr;
}
} // namespace

VeltoStr SerializedPropertyPathToCurveAttribute(Object& object, const char* path)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCachePtr();
    if (cache == nullptr)
        return VeltoStr();
    for (const GenericAnimationBindingCache::CustomBinding& record : cache->GetCustomBindings())
    {
        IAnimationBinding* binding = cache->GetCustomBinding(record.customType);
        if (binding == nullptr || !Object::IsDerivedFromClassID(object.GetClassID(), record.classID))
            continue;
        VeltoStr attribute = binding->SerializedPropertyPathToCurveAttribute(object, path);
        if (!attribute.empty())
            return attribute;
    }
    return VeltoStr();
}

VeltoStr CurveAttributeToSerializedPath(Velto::GameObject& root, const EditorCurveBinding& binding)
{
    Velto::Transform* transform = FindBindingTransform(root, binding);
    if (transform == nullptr)
        return VeltoStr();
    GenericBinding generic;
    CreateGenericBinding(
        binding.path, binding.classID, binding.script, binding.attribute, binding.isPPtrCurve, generic);
    if (generic.customType == 0)
        return VeltoStr();
    BoundCurve curve;
    const int result
        = binding.isPPtrCurve ? BindPPtrGeneric(generic, *transform, curve) : BindGeneric(generic, *transform, curve);
    if (result == kBindingFailed || curve.customBinding == nullptr)
        return VeltoStr();
    return curve.customBinding->CurveAttributeToSerializedPath(curve);
}

Object* FindAnimatedObject(Velto::GameObject& root, const EditorCurveBinding& binding)
{
    Velto::Transform* transform = FindBindingTransform(root, binding);
    if (transform == nullptr)
        return nullptr;
    if (binding.classID == 1)
        return &transform->GetGameObject();
    if (binding.classID == 114)
    {
        GenericBinding generic;
        generic.script = binding.script;
        return FindBindingScriptBehaviour(generic, *transform);
    }
    return transform->GetGameObject().QueryComponentImplementation(binding.classID);
}
} // namespace Animation
} // namespace VeltoEngine
