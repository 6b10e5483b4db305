// The canvas renderer's side of its canvas: attaching, the dirty list, inherited alpha and the
// hierarchy messages.
#include "Modules/UI/CanvasRenderer.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

void RegisterClass_CanvasRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDCanvasRenderer, &UI::CanvasRenderer::RegisterClass,
        &UI::CanvasRenderer::InitializeClass, nullptr, &UI::CanvasRenderer::CleanupClass);
}

namespace UI
{
namespace
{
// From the canvas up its parents, each marked for a new batch order, up to and including the
// first one that holds instructions (the ones above it see no change in their placeholders).
void MarkParentCanvasDirtyAsNeeded(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
    {
        canvas->SetDirtyFlags(kCanvasDataRebuildOrder);
        if (!canvas->GetCanvasData().instructions.empty())
            break;
    }
}

Canvas* CanvasOfComponent(const Velto::Component& component)
{
    Velto::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? Canvas::FindCanvasAbove(gameObject->QueryComponentTransform()) : nullptr;
}

bool IsPixelPerfectCanvas(const Canvas* canvas)
{
    return canvas != nullptr && canvas->GetRenderMode() != Canvas::kWorldSpace && canvas->GetPixelPerfect();
}
} // namespace

void CanvasRenderer::AttachToCanvas(Canvas* canvas, InstructionType type)
{
    if (canvas == nullptr)
        return;
    AttachToCanvasData(canvas, canvas->GetCanvasData(), type);
}

void CanvasRenderer::RegisterDirty()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

float CanvasRenderer::CalculateInheritedAlpha() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Velto::Transform* stop = m_Canvas != nullptr ? m_Canvas->GetTransformPtr() : nullptr;
    return CalculateNestedAlpha(transform, stop, 1.0f);
}

void CanvasRenderer::SetHasPopInstruction(bool hasPop)
{
    if (hasPop == m_HasPopInstruction)
        return;
    m_HasPopInstruction = hasPop;
    if (m_InstructionHandle.IsAttached())
        m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
}

void CanvasRenderer::OnTransformChanged(int mask)
{
    const uint16_t kPlacement = kSyncWorldRect | kSyncTransform | kSyncClipRect;
    if (m_NextTransformChangeTriggeredByCanvas)
    {
        m_NextTransformChangeTriggeredByCanvas = false;
        if ((mask & Velto::kChangedByAncestor) != 0 && !IsPixelPerfectCanvas(m_Canvas))
        {
            DirtySyncTypeFlagPreservingBatch(kPlacement);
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
    const int moved = Velto::kPositionChanged | Velto::kRotationChanged | Velto::kScaleChanged;
    if ((mask & moved) != 0 && IsPixelPerfectCanvas(m_Canvas))
    {
        MessageData data;
        GetGameObject().SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
    if (sync)
        DirtySyncTypeFlag(kPlacement);
}

bool CanvasRenderer::OnParentingChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = CanvasOfComponent(*this);
    if (m_Canvas != nullptr)
    {
        m_Canvas->SetDirtyFlags(kCanvasDataRebuildOrder);
        if (m_InstructionHandle.IsAttached() && m_InstructionHandle.canvasData != &m_Canvas->GetCanvasData())
            m_InstructionHandle.canvasData->SetDirty(kCanvasDataRebuildOrder);
        MarkParentCanvasDirtyAsNeeded(m_Canvas);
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
    MarkParentCanvasDirtyAsNeeded(m_Canvas);
    m_Canvas = nullptr;
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsActive() || m_InstructionHandle.IsAttached() || (mode & kDidLoadFromDisk) != 0)
        return;
    if (Canvas* canvas = CanvasOfComponent(*this))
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
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ForgetDirtyRenderer(this);
    Super::MainThreadCleanup();
}
} // namespace UI
