// The canvas renderer's side of its canvas: attaching, the dirty list, inherited alpha and the
// hierarchy messages.
#include "Modules/UI/CanvasRenderer.h"

namespace UI
{
void CanvasRenderer::AttachToCanvas(Canvas* canvas, InstructionType type)
{
    (void)canvas, (void)type;
}

void CanvasRenderer::RegisterDirty() { }

float CanvasRenderer::CalculateInheritedAlpha() const
{
    return 1.0f;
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
    (void)mask;
    DirtySyncTypeFlag(kSyncWorldRect | kSyncTransform | kSyncClipRect);
}

bool CanvasRenderer::OnParentingChanged()
{
    return true;
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    m_Canvas = nullptr;
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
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
    Super::MainThreadCleanup();
}
} // namespace UI
