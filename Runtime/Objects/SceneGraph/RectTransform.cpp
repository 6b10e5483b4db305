#include "Runtime/Objects/SceneGraph/RectTransform.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/TransformMerge.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

#include <algorithm>
#include <cmath>

using Velto::GameObject;
using Velto::Transform;

namespace UI
{
namespace
{
// Marks the notification a rect transform sends when it rewrites its own local position, so
// that its own handler does not take it for a move from outside.
const int kPlacedByRectTransform = 0x40;

RectTransform::ReapplyDrivenPropertiesFunction s_ReapplyDrivenProperties = nullptr;
RectTransform::SpriteShapeFunction s_SpriteShape = nullptr;

RectTransform* AsRectTransform(Transform* transform)
{
    if (transform == nullptr || transform->GetClassID() != kClassIDRectTransform)
        return nullptr;
    return static_cast<RectTransform*>(transform);
}

void SendWithoutData(GameObject* gameObject, const MessageIdentifier& message)
{
    if (gameObject == nullptr)
        return;
    MessageData data;
    gameObject->SendMessageAny(message, data);
}

void BroadcastWithoutData(Transform& transform, const MessageIdentifier& message)
{
    SendWithoutData(transform.GetGameObjectPtr(), message);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        BroadcastWithoutData(transform.GetChild(i), message);
}

void OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.GetData<int>());
}
} // namespace

RectTransform::RectTransform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Rect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_AnchorMin(0.5f, 0.5f)
    , m_AnchorMax(0.5f, 0.5f)
    , m_AnchoredPosition(0.0f, 0.0f)
    , m_SizeDelta(100.0f, 100.0f)
    , m_Pivot(0.5f, 0.5f)
{
    // Every change of a rect transform reaches its own handler.
    SetTransformChangedInterest(true);
}

RectTransform::~RectTransform() { }

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DirtyRect();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::SmartReset()
{
    Super::SmartReset();
    GameObject* gameObject = GetGameObjectPtr();
    Velto::Component* renderer
        = gameObject != nullptr ? gameObject->QueryComponentExactTypeImplementation(kClassIDSpriteRenderer) : nullptr;
    if (renderer == nullptr)
        return;
    SpriteShape shape;
    if (s_SpriteShape == nullptr || !s_SpriteShape(*renderer, shape) || shape.pixelsPerUnit == 0.0f)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const Vector2f size(shape.rectSize.x / shape.pixelsPerUnit, shape.rectSize.y / shape.pixelsPerUnit);
    SetSizeDelta(size);
    if (size.x == 0.0f || size.y == 0.0f)
        return;
    const Vector2f pivot(-shape.boundsMin.x / size.x, -shape.boundsMin.y / size.y);
    if (!CompareIgnoreLeastSignificantBits(pivot, m_Pivot))
    {
        m_Pivot = pivot;
        DirtyRect();
    }
}

void RectTransform::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    SetTransformChangedInterest(true);
}

void RectTransform::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (operation == Velto::kWillDestroySingleComponentDeactivate)
        BroadcastWithoutData(*this, kOnRectTransformRemoved);
    SendReapplyDrivenProperties();
}

const Rectf& RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateCachedRect();
    return m_Rect;
}

void RectTransform::GetLocalCorners(Vector3f corners[4])
{
    const Rectf& rect = GetRect();
    corners[0] = Vector3f(rect.x, rect.y, 0.0f);
    corners[1] = Vector3f(rect.x, rect.y + rect.height, 0.0f);
    corners[2] = Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f);
    corners[3] = Vector3f(rect.x + rect.width, rect.y, 0.0f);
}

void RectTransform::GetWorldCorners(Vector3f corners[4])
{
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint(corners[i]);
}

Rectf RectTransform::CalculateRectInParentSpace()
{
    Rectf father;
    if (RectTransform* rectFather = AsRectTransform(GetParent()))
        father = rectFather->GetRect();
    const float fatherMin[2] = { father.x, father.y };
    const float fatherSize[2] = { father.width, father.height };
    float min[2];
    float size[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        const float anchorMinPos = fatherMin[axis] + fatherSize[axis] * m_AnchorMin[axis];
        const float anchorMaxPos = fatherMin[axis] + fatherSize[axis] * m_AnchorMax[axis];
        size[axis] = anchorMaxPos - anchorMinPos + m_SizeDelta[axis];
        min[axis] = anchorMinPos + m_AnchoredPosition[axis] - m_SizeDelta[axis] * m_Pivot[axis];
    }
    return Rectf(min[0], min[1], size[0], size[1]);
}

namespace
{
Vector3f PivotPosition(const Rectf& rect, const Vector2f& pivot, float z)
{
    return Vector3f(rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y, z);
}
} // namespace

Vector3f RectTransform::CalculateLocalPosition()
{
    return PivotPosition(CalculateRectInParentSpace(), m_Pivot, GetLocalPosition().z);
}

int RectTransform::UpdateCachedRect()
{
    const Rectf inFather = CalculateRectInParentSpace();
    const Vector3f position = PivotPosition(inFather, m_Pivot, GetLocalPosition().z);
    int result = 0;
    const Vector3f& current = GetLocalPosition();
    if (position.x != current.x || position.y != current.y || position.z != current.z)
    {
        SetLocalPositionPendingChange(position);
        SendTransformChanged(kPlacedByRectTransform | Velto::kPositionChanged);
        result |= kLocalPositionRewritten;
    }
    const Rectf own(inFather.x - position.x, inFather.y - position.y, inFather.width, inFather.height);
    if (own != m_Rect)
    {
        m_Rect = own;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::DirtyChildRects(Transform& transform)
{
    // The count is read at each step: a message handler may change the children.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(&transform.GetChild(i));
        if (child == nullptr || (child->UpdateCachedRect() & kRectChanged) == 0)
            continue;
        DirtyChildRects(*child);
        SendWithoutData(child->GetGameObjectPtr(), kOnRectTransformDimensionsChange);
    }
}

void RectTransform::DirtyRect()
{
    if ((UpdateCachedRect() & kRectChanged) == 0)
        return;
    DirtyChildRects(*this);
    SendWithoutData(GetGameObjectPtr(), kOnRectTransformDimensionsChange);
}

void RectTransform::AssignIfDifferent(Vector2f& field, const Vector2f& value)
{
    if (CompareIgnoreLeastSignificantBits(field, value))
        return;
    field = value;
    DirtyRect();
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    AssignIfDifferent(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    AssignIfDifferent(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    AssignIfDifferent(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    AssignIfDifferent(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    AssignIfDifferent(m_Pivot, value);
}

void RectTransform::GetWorldSpace(Vector3f& position, Rectf& rect)
{
    position = GetPosition();
    rect = GetRect();
}

void RectTransform::SetWorldSpace(const Vector3f& position, const Rectf& rect)
{
    UpdateCachedRect();
    m_SizeDelta.x += rect.width - m_Rect.width;
    m_SizeDelta.y += rect.height - m_Rect.height;
    UpdateCachedRect();
    const Vector3f offset = position - GetPosition();
    // The father's world-to-local rotation and scale (the transform's own without a father).
    Matrix3x3f worldToLocal
        = GetParent() != nullptr ? GetParent()->GetWorldRotationAndScale() : GetWorldRotationAndScale();
    worldToLocal.Invert();
    const Vector3f local = worldToLocal.MultiplyVector3(offset);
    m_AnchoredPosition.x += local.x;
    m_AnchoredPosition.y += local.y;
    DirtyRect();
}

bool RectTransform::CompareIgnoreLeastSignificantBits(float a, float b)
{
    const float tolerance = std::max(std::max(std::fabs(a), std::fabs(b)) * 0.000001f, 0.00008f);
    return std::fabs(b - a) < tolerance;
}

bool RectTransform::CompareIgnoreLeastSignificantBits(const Vector2f& a, const Vector2f& b)
{
    return CompareIgnoreLeastSignificantBits(a.x, b.x) && CompareIgnoreLeastSignificantBits(a.y, b.y);
}

void RectTransform::OnTransformChanged(int mask)
{
    if ((mask & Velto::kParentingChanged) != 0)
    {
        DirtyRect();
        return;
    }
    if ((mask & Velto::kPositionChanged) == 0 || (mask & (kPlacedByRectTransform | Velto::kSiblingOrderChanged)) != 0)
        return;
    // The local position was moved from outside: the anchored position follows it.
    const Rectf inFather = CalculateRectInParentSpace();
    const Vector3f implied = PivotPosition(inFather, m_Pivot, 0.0f);
    const Vector3f& current = GetLocalPosition();
    const Vector2f anchored(
        m_AnchoredPosition.x + (current.x - implied.x), m_AnchoredPosition.y + (current.y - implied.y));
    if (CompareIgnoreLeastSignificantBits(anchored, m_AnchoredPosition))
        return;
    m_AnchoredPosition = anchored;
    DirtyRect();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (GetManagerPtrFromContext(kMonoManager) == nullptr || s_ReapplyDrivenProperties == nullptr)
        return;
    s_ReapplyDrivenProperties(*this);
}

void RectTransform::SetReapplyDrivenPropertiesFunction(ReapplyDrivenPropertiesFunction function)
{
    s_ReapplyDrivenProperties = function;
}

void RectTransform::SetSpriteShapeFunction(SpriteShapeFunction function)
{
    s_SpriteShape = function;
}

void RectTransform::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    Transfer(transfer);
}

void RectTransform::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    Transfer(transfer);
}

void RectTransform::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    Transfer(transfer);
}

void RectTransform::GetWorldSpaceOf(Transform& rectTransform, Vector3f& position, Rectf& rect)
{
    static_cast<RectTransform&>(rectTransform).GetWorldSpace(position, rect);
}

void RectTransform::SetWorldSpaceOf(Transform& rectTransform, Vector3f& position, Rectf& rect)
{
    static_cast<RectTransform&>(rectTransform).SetWorldSpace(position, rect);
}

void RectTransform::MergeLocalPosition(Transform& destination, const Vector3f& sourceLocalPosition)
{
    if (destination.GetClassID() != kClassIDRectTransform)
        return;
    RectTransform& rectTransform = static_cast<RectTransform&>(destination);
    const Vector2f position(sourceLocalPosition.x, sourceLocalPosition.y);
    if (CompareIgnoreLeastSignificantBits(rectTransform.m_AnchoredPosition, position))
        return;
    rectTransform.m_AnchoredPosition = position;
    rectTransform.DirtyRect();
}

void RectTransform::InitializeClass()
{
    // Re-parenting keeps a rect transform's world rectangle, and merging a transform into one
    // keeps its anchored position in step with the copied local position.
    Transform::SetRectTransformWorldSpaceFunctions(&GetWorldSpaceOf, &SetWorldSpaceOf);
    Velto::SetRectTransformMergeFunction(&MergeLocalPosition);
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Position", "m_AnchoredPosition");
    GameObject::RegisterMessageHandler(
        kClassIDRectTransform, kTransformChanged, &OnTransformChangedMessage, MessageIdentifier::kIntParameter);
}

void RectTransform::CleanupClass()
{
    Transform::SetRectTransformWorldSpaceFunctions(nullptr, nullptr);
    Velto::SetRectTransformMergeFunction(nullptr);
}

IMPLEMENT_OBJECT_CLASS(RectTransform)
} // namespace UI

void RegisterClass_RectTransform()
{
    Object::RegisterInitializeClassCallback(kClassIDRectTransform, &UI::RectTransform::RegisterClass,
        &UI::RectTransform::InitializeClass, nullptr, &UI::RectTransform::CleanupClass);
}
