// The canvas tree kept in step with the transform hierarchy, and the placement of screen-space
// canvases: the canvas takes control of its rect transform and follows the screen or its camera.
#include "Modules/UI/Canvas.h"

#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Player/ScreenManager.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector2f ScreenSize()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
}

bool IsAncestorOf(const Velto::Transform& ancestor, const Velto::Transform* transform)
{
    for (const Velto::Transform* t = transform; t != nullptr; t = t->GetParent())
        if (t == &ancestor)
            return true;
    return false;
}

// Writes a rect transform value unless it is the target within the least significant bits.
template<class Setter>
void SetApproximately(UI::RectTransform& rect, const Vector2f& current, const Vector2f& target, Setter setter)
{
    if (!UI::RectTransform::CompareIgnoreLeastSignificantBits(current, target))
        (rect.*setter)(target);
}

// A transform subtree's renderers learn that their next transform change comes from the canvas.
void MarkRenderersOfSubtree(Velto::Transform& transform, const UI::Canvas& canvas)
{
    if (Velto::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        Object* other = gameObject->QueryComponentExactTypeImplementation(kClassIDCanvas);
        if (other != nullptr && other != &canvas)
            return;
        if (Velto::Component* renderer = gameObject->QueryComponentExactTypeImplementation(kClassIDCanvasRenderer))
            static_cast<UI::CanvasRenderer*>(renderer)->SetNextTransformChangedTriggeredByCanvas();
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        MarkRenderersOfSubtree(transform.GetChild(i), canvas);
}
} // namespace

namespace UI
{
Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetRootCanvas() const
{
    return const_cast<Canvas*>(this)->GetRootCanvas();
}

Canvas& Canvas::GetOrderOverrideCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetOrderOverrideCanvas() const
{
    return const_cast<Canvas*>(this)->GetOrderOverrideCanvas();
}

Canvas* Canvas::FindCanvasAbove(Velto::Transform* transform)
{
    for (Velto::Transform* t = transform; t != nullptr; t = t->GetParent())
        if (Velto::GameObject* gameObject = t->GetGameObjectPtr())
            if (Object* canvas = gameObject->QueryComponentExactTypeImplementation(kClassIDCanvas))
                return static_cast<Canvas*>(canvas);
    return nullptr;
}

void Canvas::AddNestedCanvas(Canvas& canvas)
{
    m_NestedCanvases.push_back(&canvas);
    SetDirtyFlags(kCanvasDataRebuildOrder);
}

void Canvas::RemoveNestedCanvas(Canvas& canvas)
{
    std::vector<Canvas*>::iterator it = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &canvas);
    if (it != m_NestedCanvases.end())
        m_NestedCanvases.erase(it);
    SetDirtyFlags(kCanvasDataRebuildOrder);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveAllDirtyRenderers(&canvas);
}

void Canvas::LeaveListPlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(*this);
    }
    else
        parent->RemoveNestedCanvas(*this);
}

void Canvas::EnterListPlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddCanvas(*this);
    }
    else
        parent->AddNestedCanvas(*this);
}

void Canvas::SyncTransformParent()
{
    Canvas* parent = nullptr;
    Velto::Transform* from = GetTransformPtr();
    while (from != nullptr)
    {
        Canvas* found = FindCanvasAbove(from->GetParent());
        if (found == nullptr || found->IsAddedToManager())
        {
            parent = found;
            break;
        }
        from = found->GetTransformPtr();
    }
    if (parent == m_ParentCanvas)
        return;
    if (m_ParentCanvas != nullptr)
        SetCachedMeshBoundsDirty();
    if (parent != nullptr)
        parent->SetCachedMeshBoundsDirty();
    LeaveListPlace(m_ParentCanvas);
    m_ParentCanvas = parent;
    EnterListPlace(parent);
    UpdateCanvasInvMatrix();
}

void Canvas::SetOverrideSorting(bool value)
{
    if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
        return;
    LeaveListPlace(m_ParentCanvas);
    m_OverrideSorting = value;
    EnterListPlace(m_ParentCanvas);
    SendHierarchyChanged();
    UpdateCanvasInvMatrix();
}

void Canvas::CanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllCanvasesDirty();
    if (IsAddedToManager())
        SyncTransformParent();
}

void Canvas::TransformChanged(int flags)
{
    if (!IsAddedToManager())
        return;
    if ((flags & Velto::kParentingChanged) != 0)
        SyncTransformParent();
    if ((flags & Velto::kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirtyFlags(kCanvasDataRebuildOrder);
    if (Velto::Transform* transform = GetTransformPtr())
        MarkRenderersOfSubtree(*transform, *this);
    UpdateCanvasInvMatrix();
}

void Canvas::MarkAllNestedCanvasesDirty()
{
    for (Canvas* nested : m_NestedCanvases)
    {
        nested->SetDirtyFlags(kCanvasDataRebuildOrder);
        nested->MarkAllNestedCanvasesDirty();
    }
}

Matrix4x4f Canvas::GetRootWorldToLocalMatrix() const
{
    if (m_ParentCanvas != nullptr)
        return m_ParentCanvas->GetRootWorldToLocalMatrix();
    Velto::Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Canvas::GetRootLocalToWorldMatrix() const
{
    if (m_ParentCanvas != nullptr)
        return m_ParentCanvas->GetRootLocalToWorldMatrix();
    Velto::Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

void Canvas::UpdateCanvasInvMatrix()
{
    m_CanvasData.matrix = GetRootWorldToLocalMatrix();
    if (m_ParentCanvas != nullptr)
        SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

void Canvas::UpdateCanvasRectTransform(bool alignWithCamera)
{
    RectTransform* rect = GetRectTransformPtr();
    if (rect != nullptr && m_RenderMode != kWorldSpace && m_ParentCanvas == nullptr)
    {
        rect->SetDrivenByObject(this);
        SetApproximately(*rect, rect->GetAnchorMin(), Vector2f(0.0f, 0.0f), &RectTransform::SetAnchorMin);
        SetApproximately(*rect, rect->GetAnchorMax(), Vector2f(0.0f, 0.0f), &RectTransform::SetAnchorMax);
        SetApproximately(*rect, rect->GetPivot(), Vector2f(0.5f, 0.5f), &RectTransform::SetPivot);

        const RenderMode mode = GetRenderMode();
        Vector2f size = ScreenSize();
        float scale = m_ScaleFactor;
        if (mode == kScreenSpaceCamera)
        {
            Camera* camera = GetCamera();
            const Rectf pixels = camera->GetCameraRect(false);
            size = Vector2f(pixels.width, pixels.height);
            if (std::fabs(size.y) > 0.0f)
            {
                const double halfAngle = camera->GetFov() * 0.5 / 360.0 * 2.0 * 3.14159265358979323846;
                const float frustumHeight = camera->GetOrthographic()
                    ? camera->GetOrthographicSize() * 2.0f
                    : static_cast<float>(m_PlaneDistance * 2.0 * std::tan(halfAngle));
                scale = frustumHeight / size.y * m_ScaleFactor;
            }
        }
        const Vector2f sizeDelta(size.x / m_ScaleFactor, size.y / m_ScaleFactor);
        if (!(sizeDelta == rect->GetSizeDelta()))
            SetApproximately(*rect, rect->GetSizeDelta(), sizeDelta, &RectTransform::SetSizeDelta);

        int changed = 0;
        const Vector3f localScale(scale, scale, mode == kScreenSpaceOverlay ? 1.0f : scale);
        if (!(localScale == rect->GetLocalScale()))
        {
            rect->SetLocalScaleOnCompareWithoutNotification(localScale);
            changed |= Velto::kScaleChanged;
        }
        if (mode == kScreenSpaceOverlay)
        {
            SetApproximately(*rect, rect->GetAnchoredPosition(), size * 0.5f, &RectTransform::SetAnchoredPosition);
            if (!(rect->GetLocalRotation() == Quaternionf::identity()))
            {
                rect->SetLocalRotationOnCompareWithoutNotification(Quaternionf::identity());
                changed |= Velto::kRotationChanged;
            }
        }
        else if (alignWithCamera)
            AlignCanvasRectTransformWithCamera(changed);
        if (changed != 0)
            rect->SendTransformChanged(changed);
    }
    else if (rect != nullptr && rect->GetDrivenByObject() == this)
        rect->SetDrivenByObject(nullptr);
    for (Canvas* nested : m_NestedCanvases)
        nested->UpdateCanvasRectTransform(true);
}

void Canvas::AlignCanvasRectTransformWithCamera(int& changeFlags)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kScreenSpaceCamera)
        return;
    RectTransform* rect = GetRectTransformPtr();
    Camera* camera = GetCamera();
    Velto::Transform* cameraTransform = camera != nullptr ? camera->GetGameObject().QueryComponentTransform() : nullptr;
    if (rect == nullptr || cameraTransform == nullptr || IsAncestorOf(*rect, cameraTransform))
        return;
    const Quaternionf rotation = cameraTransform->GetRotation();
    const Vector3f target
        = cameraTransform->GetPosition() + RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    if (!(target == rect->GetPosition()))
    {
        rect->SetPositionWithoutNotification(target);
        changeFlags |= Velto::kPositionChanged;
    }
    if (!(rotation == rect->GetRotation()))
    {
        rect->SetRotationWithoutNotification(rotation);
        changeFlags |= Velto::kRotationChanged;
    }
}

void Canvas::AlignCanvasRectTransformWithCamera()
{
    int changed = 0;
    AlignCanvasRectTransformWithCamera(changed);
    if (changed != 0)
        if (RectTransform* rect = GetRectTransformPtr())
            rect->SendTransformChanged(changed);
}

const Matrix4x4f& Canvas::GetProjectionMatrix()
{
    const Vector2f size = ScreenSize();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, size.x, 0.0f, size.y, -1000.0f, 1000.0f);
    m_ProjectionMatrix = ortho;
    m_ProjectionMatrix *= GetRootLocalToWorldMatrix();
    return m_ProjectionMatrix;
}

void Canvas::SetupOverlayMatrices()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
}

Rectf Canvas::GetPixelRect() const
{
    if (GetRenderMode() == kScreenSpaceCamera)
    {
        if (m_ParentCanvas != nullptr)
            return m_ParentCanvas->GetPixelRect();
        if (Camera* camera = GetCamera())
            return camera->GetCameraRect(false);
    }
    const Vector2f size = ScreenSize();
    return Rectf(0.0f, 0.0f, size.x, size.y);
}

float Canvas::CalculateCanvasAlpha() const
{
    const float parentAlpha = m_ParentCanvas != nullptr ? m_ParentCanvas->CalculateCanvasAlpha() : 1.0f;
    const Velto::Transform* stop = m_ParentCanvas != nullptr ? m_ParentCanvas->GetTransformPtr() : nullptr;
    return CalculateNestedAlpha(GetTransformPtr(), stop, parentAlpha);
}

void Canvas::SetCachedMeshBoundsDirty()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_MeshBoundsDirty = true;
}

MinMaxAABB Canvas::EncapsulateChildrenMeshBounds()
{
    if (m_MeshBoundsDirty)
    {
        m_CachedMeshBounds = m_OwnMeshBounds;
        for (Canvas* nested : m_NestedCanvases)
        {
            const MinMaxAABB child = nested->EncapsulateChildrenMeshBounds();
            if (child.IsValid())
                m_CachedMeshBounds.Encapsulate(child);
        }
        m_MeshBoundsDirty = false;
    }
    return m_CachedMeshBounds;
}

MinMaxAABB Canvas::GetRootCanvasMeshBounds()
{
    return GetOrderOverrideCanvas().EncapsulateChildrenMeshBounds();
}

void Canvas::UpdateEventIndexes()
{
    int counter = 0;
    GetOrderOverrideCanvas().NumberEventIndexes(counter);
}

// Handles in instruction order; a nested canvas's renderers take their numbers where its
// placeholder instruction stands.
void Canvas::NumberEventIndexes(int& counter)
{
    size_t nested = 0;
    int position = 0;
    const dynamic_array<CanvasHandle*>& handles = m_CanvasData.handles;
    for (size_t h = 0; h < handles.size();)
    {
        CanvasHandle* handle = handles[h];
        if (handle == nullptr)
        {
            ++h;
            ++position;
        }
        else if (handle->instructionIndex > position && nested < m_NestedCanvases.size())
        {
            m_NestedCanvases[nested++]->NumberEventIndexes(counter);
            ++position;
        }
        else
        {
            handle->eventIndex = counter++;
            ++h;
            ++position;
        }
    }
    for (; nested < m_NestedCanvases.size(); ++nested)
        m_NestedCanvases[nested]->NumberEventIndexes(counter);
}
} // namespace UI
