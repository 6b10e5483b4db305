// Transform: placement in local and world space, conversions, parenting,
// sibling order, children and look-at.
#include "VeltoEngineTransformBindings.gen.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"

#include <climits>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Velto::Transform> TransformArg;

// Orders outside the table read as the default one rather than indexing past
// it.
math::RotationOrder OrderOf(int order)
{
    return order >= 0 && order < math::kRotationOrderCount ? static_cast<math::RotationOrder>(order)
                                                           : math::kOrderDefault;
}

void SetSiblingIndex(TransformArg self, int index)
{
    Velto::Transform* transform = self.GetReference();
    // Scene roots keep their order.
    if (transform != nullptr && transform->GetParent() != nullptr)
        transform->SetSiblingIndexInternal(index, true);
}
} // namespace

void Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles(TransformArg self, int order, Vector3f& value)
{
    if (Velto::Transform* transform = self.GetReference())
        value = transform->GetLocalEulerAngles(OrderOf(order));
}
void Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles(TransformArg self, const Vector3f& euler, int order)
{
    if (Velto::Transform* transform = self.GetReference())
        transform->SetLocalEulerAngles(euler, OrderOf(order));
}
void Transform_CUSTOM_INTERNAL_get_localEulerAngles(TransformArg self, Vector3f& value)
{
    Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles(self, math::kOrderDefault, value);
}
void Transform_CUSTOM_INTERNAL_set_localEulerAngles(TransformArg self, const Vector3f& value)
{
    Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles(self, value, math::kOrderDefault);
}

void Transform_CUSTOM_SetParent(TransformArg self, TransformArg parent, bool worldPositionStays)
{
    if (Velto::Transform* transform = self.GetReference())
        transform->SetParent(parent.GetPtr(),
            worldPositionStays ? Velto::Transform::kWorldPositionStays : Velto::Transform::kLocalPositionStays);
}

void Transform_CUSTOM_INTERNAL_CALL_LookAt(TransformArg self, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    Velto::Transform* transform = self.GetReference();
    if (transform == nullptr)
        return;
    Vector3f direction = worldPosition - transform->GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    if (!LookRotationToQuaternion(direction, worldUp, &rotation))
    {
        const float length = Magnitude(direction);
        if (length <= Vector3f::epsilon)
            return;
        Matrix3x3f matrix;
        matrix.SetFromToRotation(Vector3f::zAxis, direction / length);
        MatrixToQuaternion(matrix, rotation);
    }
    transform->SetRotationSafe(rotation);
}

MonoObject* Transform_Get_Custom_PropRoot(TransformArg self)
{
    Velto::Transform* transform = self.GetReference();
    return transform != nullptr ? Scripting::ScriptingWrapperFor(&transform->GetRoot()) : nullptr;
}
void Transform_CUSTOM_DetachChildren(TransformArg self)
{
    Velto::Transform* transform = self.GetReference();
    while (transform != nullptr && transform->GetChildrenCount() > 0)
    {
        // A refused move would otherwise keep the loop going forever.
        if (!transform->GetChild(0).SetParent(nullptr, Velto::Transform::kWorldPositionStays))
            break;
    }
}
void Transform_CUSTOM_SetAsFirstSibling(TransformArg self)
{
    SetSiblingIndex(self, 0);
}
void Transform_CUSTOM_SetAsLastSibling(TransformArg self)
{
    SetSiblingIndex(self, INT_MAX);
}
void Transform_CUSTOM_SetSiblingIndex(TransformArg self, int index)
{
    SetSiblingIndex(self, index);
}
int Transform_CUSTOM_GetSiblingIndex(TransformArg self)
{
    Velto::Transform* transform = self.GetReference();
    return transform != nullptr && transform->GetParent() != nullptr ? transform->GetOrder() : 0;
}
MonoObject* Transform_CUSTOM_Find(TransformArg self, const ICallString& name)
{
    Velto::Transform* transform = self.GetReference();
    if (transform == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(
        Velto::FindRelativeTransformWithPath(*transform, ICallStringToUTF8(name).c_str(), false));
}
bool Transform_CUSTOM_IsChildOf(TransformArg self, TransformArg parent)
{
    Velto::Transform* transform = self.GetReference();
    if (transform == nullptr)
        return false;
    Velto::Transform* ancestor = parent.GetReference();
    return ancestor != nullptr && Velto::Transform::IsChildOrSameTransform(transform, ancestor);
}
MonoObject* Transform_CUSTOM_GetChild(TransformArg self, int index)
{
    Velto::Transform* transform = self.GetReference();
    if (transform == nullptr)
        return nullptr;
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        Scripting::RaiseMonoException("Transform child out of bounds");
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(&transform->GetChild(index));
}
