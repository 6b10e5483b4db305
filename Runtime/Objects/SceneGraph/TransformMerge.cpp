#include "Runtime/Objects/SceneGraph/TransformMerge.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace Velto
{
namespace
{
RectTransformMergeFunction s_RectTransformMerge = nullptr;

const Transform::SetParentOption kSilentLocalReparent
    = static_cast<Transform::SetParentOption>(Transform::kLocalPositionStays | Transform::kDisableNotifications);
} // namespace

void SetRectTransformMergeFunction(RectTransformMergeFunction function)
{
    s_RectTransformMerge = function;
}

void MergeTransformComponents(Transform& source, Transform& destination, bool copyLocalValues)
{
    // The listener flag follows the game object's mask, which both transforms share.
    if (GameObject* gameObject = source.GetGameObjectPtr())
        destination.SupportedMessagesDidChange(static_cast<int>(gameObject->GetSupportedMessages()));

    if (Transform* parent = source.GetParent())
    {
        const int order = source.GetOrder();
        source.SetParent(nullptr, kSilentLocalReparent);
        // The destination takes the source's place among the parent's children, unless it
        // already has a place of its own.
        if (destination.GetParent() == nullptr && destination.SetParent(parent, kSilentLocalReparent))
            destination.SetSiblingIndexInternal(order, false);
    }

    // A snapshot: every reparenting shrinks the source's list.
    dynamic_array<Transform*> children(kMemTempAlloc);
    for (int i = 0; i < source.GetChildrenCount(); ++i)
        children.push_back(&source.GetChild(i));
    for (Transform* child : children)
        if (child->GetParent() != &destination)
            child->SetParent(&destination, kSilentLocalReparent);

    if (!copyLocalValues)
        return;
    destination.SetLocalPositionOnCompareWithoutNotification(source.GetLocalPosition());
    destination.SetLocalRotationOnCompareWithoutNotification(source.GetLocalRotation());
    destination.SetLocalScaleOnCompareWithoutNotification(source.GetLocalScale());
    if (destination.GetClassID() == kClassIDRectTransform && s_RectTransformMerge != nullptr)
        s_RectTransformMerge(destination, source.GetLocalPosition());
    destination.RecalculateTransformType();
}
} // namespace Velto
