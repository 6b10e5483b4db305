// The canvas renderer's side of its canvas: attaching, the dirty list, inherited alpha and the
// hierarchy messages.
#include "Modules/UI/CanvasRenderer.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasPipeline.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace UI
{
namespace
{
Velto::Transform* TransformOf(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

bool IsPixelPerfectScreenCanvas(const Canvas* canvas)
{
    return canvas != nullptr && canvas->GetRenderMode() != Canvas::kWorldSpace && canvas->GetPixelPerfect();
}
} // namespace

void MarkParentCanvasDirtyAsNeeded(Canvas* canvas)
{
    for (Canvas* parent = canvas != nullptr ? canvas->GetParentCanvas() : nullptr; parent != nullptr;
         parent = parent->GetParentCanvas())
    {
        parent->SetDirtyFlags(kCanvasDataRebuildOrder);
        if (!parent->GetCanvasData().instructions.empty())
            break;
    }
}

Canvas* CanvasRenderer::GetAttachedCanvas() const
{
    // The canvas is known for as long as it holds the renderer's slot: a canvas that goes away
    // detaches every handle first.
    return m_InstructionHandle.IsAttached() ? m_Canvas : nullptr;
}

void CanvasRenderer::AttachToCanvas(Canvas* canvas, InstructionType type)
{
    if (canvas != nullptr)
        AttachToCanvasData(canvas, canvas->GetCanvasData(), type);
}

void CanvasRenderer::RegisterDirty()
{
    if (Canvas* canvas = GetAttachedCanvas())
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddDirtyRenderer(canvas, this);
}

void CanvasRenderer::UnregisterDirty()
{
    if (m_Canvas != nullptr)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveDirtyRenderer(m_Canvas, this);
}

float CanvasRenderer::CalculateInheritedAlpha() const
{
    Canvas* canvas = GetAttachedCanvas();
    Velto::Transform* transform = TransformOf(*this);
    if (canvas == nullptr || transform == nullptr)
        return 1.0f;
    return CalculateNestedAlpha(transform, canvas->GetTransformPtr(), 1.0f);
}

void CanvasRenderer::SetHasPopInstruction(bool hasPop)
{
    if (hasPop == m_HasPopInstruction)
        return;
    m_HasPopInstruction = hasPop;
    if (m_Canvas != nullptr && m_InstructionHandle.IsAttached())
        m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
}

void CanvasRenderer::OnTransformChanged(int mask)
{
    const uint16_t moved = kSyncWorldRect | kSyncTransform | kSyncClipRect;
    if (m_NextTransformChangeTriggeredByCanvas)
    {
        m_NextTransformChangeTriggeredByCanvas = false;
        if ((mask & Velto::kChangedByAncestor) != 0 && !IsPixelPerfectScreenCanvas(GetAttachedCanvas()))
        {
            DirtySyncTypeFlagPreservingBatch(moved);
            return;
        }
    }
    bool sync = true;
    if ((mask & Velto::kParentingChanged) != 0)
        sync = OnParentingChanged();
    if ((mask & Velto::kSiblingOrderChanged) != 0 && m_InstructionHandle.IsAttached())
    {
        m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
        sync = false;
    }
    if ((mask & (Velto::kPositionChanged | Velto::kRotationChanged | Velto::kScaleChanged)) != 0
        && IsPixelPerfectScreenCanvas(GetAttachedCanvas()))
    {
        MessageData data;
        SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
    if (sync)
        DirtySyncTypeFlag(moved);
}

bool CanvasRenderer::OnParentingChanged()
{
    UnregisterDirty();
    Canvas* found = Canvas::FindCanvasAbove(TransformOf(*this));
    m_Canvas = found;
    if (found != nullptr)
    {
        found->SetDirtyFlags(kCanvasDataRebuildOrder);
        if (m_InstructionHandle.IsAttached() && m_InstructionHandle.canvasData != &found->GetCanvasData())
            m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
        MarkParentCanvasDirtyAsNeeded(found);
        return false;
    }
    if (m_InstructionHandle.IsAttached())
    {
        m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
        return false;
    }
    return true;
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    MarkParentCanvasDirtyAsNeeded(GetAttachedCanvas());
    UnregisterDirty();
    m_Canvas = nullptr;
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsActive() || m_InstructionHandle.IsAttached() || (mode & kDidLoadFromDisk) != 0)
        return;
    if (Canvas* canvas = Canvas::FindCanvasAbove(TransformOf(*this)))
    {
        canvas->SetDirtyFlags(kCanvasDataRebuildOrder);
        MarkParentCanvasDirtyAsNeeded(canvas);
    }
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_InstructionHandle.IsAttached())
        m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
}

void CanvasRenderer::MainThreadCleanup()
{
    DetachFromCanvasData();
    Clear();
    UnregisterDirty();
    m_Canvas = nullptr;
    Super::MainThreadCleanup();
}
} // namespace UI
