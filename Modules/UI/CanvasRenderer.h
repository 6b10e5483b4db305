#pragma once

#include "Modules/UI/CanvasData.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Meshes/Mesh/SubMesh.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>

class Mesh;
class MeshGeometryData;
class Texture;
namespace Velto
{
class Material;
}

namespace UI
{
class Canvas;

// What one UI element draws: a mesh of up to 8 sub-meshes, a material per sub-mesh (and a second,
// "pop" set drawn after the element's children), a texture, a colour and an optional clip rect. It
// draws nothing itself: setters record the value as sync flags, and the canvas manager later
// copies exactly the flagged state into the element's instruction slots in its canvas.
class CanvasRenderer : public Velto::Component
{
    DECLARE_OBJECT_CLASS(CanvasRenderer, Velto::Component)

public:
    // Bits of the sync-flag word.
    enum SyncTypeFlags : uint16_t
    {
        kSyncWorldRect = 0x001,
        kSyncTransform = 0x002,
        kSyncBounds = 0x004,
        kSyncMaterial = 0x008,
        kSyncClipRect = 0x010,
        kSyncVertexPtr = 0x020,
        kSyncColor = 0x040,
        kSyncInheritedAlpha = 0x080,
        kSyncDepth = 0x100,
        kSyncCulling = 0x200,
        kSyncWhileInactive = 0x400,
        kSyncRebuildBatches = 0x800,
        kSyncEverything = 0x3ff
    };
    enum InstructionType
    {
        kMainInstruction = 0,
        kPopInstruction = 1
    };
    // Which instructions are attached: each sync writes the main one when bit 1 is set, the pop one
    // when bit 2 is.
    enum SyncFlag
    {
        kSyncNone = 0,
        kSyncMain = 1,
        kSyncPop = 2,
        kSyncBoth = 3
    };

    CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // Also joins the canvases to the batch pipeline, and takes it back.
    static void InitializeClass();
    static void CleanupClass();

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetTexture(Texture* texture);
    void SetMaterial(Velto::Material* material, int index);
    void SetPopMaterial(Velto::Material* material, int index);
    Velto::Material* GetMaterial(int index) const;
    Velto::Material* GetPopMaterial(int index) const;
    // A negative count is refused and leaves the list as it is.
    void SetMaterialCount(int count);
    void SetPopMaterialCount(int count);
    int GetMaterialCount() const { return static_cast<int>(m_Materials.size()); }
    int GetPopMaterialCount() const { return static_cast<int>(m_PopMaterials.size()); }
    void SetMesh(Mesh* mesh);
    void EnableRectClipping(const RectT<float>& rect);
    void DisableRectClipping();
    bool GetHasRectClipping() const { return m_RectClipping; }
    const RectT<float>& GetClipRect() const { return m_ClipRect; }
    void SetShouldCull(bool cull);
    bool GetShouldCull() const { return m_Culled; }
    void SetHasPopInstruction(bool hasPop);
    bool GetHasPopInstruction() const { return m_HasPopInstruction; }
    void SetNextTransformChangedTriggeredByCanvas() { m_NextTransformChangeTriggeredByCanvas = true; }
    void Clear();

    void AttachToCanvas(Canvas* canvas, InstructionType type);
    // Attaches to the given canvas data (the canvas's own, or a test's).
    void AttachToCanvasData(Canvas* canvas, CanvasData& data, InstructionType type);
    // Removes both instruction slots from their canvas data.
    void DetachFromCanvasData();
    // Copies the flagged state into the instruction(s) and clears the flags.
    void SyncDirtyElements();

    void DirtySyncTypeFlag(uint16_t flags);
    void DirtySyncTypeFlagPreservingBatch(uint16_t flags);
    uint16_t GetSyncFlags() const { return m_SyncFlags; }
    SyncFlag GetSyncFlag() const;

    // Message handlers.
    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged() { DirtySyncTypeFlag(kSyncInheritedAlpha); }
    void OnCanvasHierarchyChanged();
    // Finds the canvas the renderer now belongs to; true when it needs a full sync itself.
    bool OnParentingChanged();

    Canvas* GetCanvas() const { return m_Canvas; }
    // The canvas whose data holds the renderer's slot; null while detached.
    Canvas* GetAttachedCanvas() const;
    CanvasHandle& GetInstructionHandle() { return m_InstructionHandle; }
    CanvasHandle& GetPopInstructionHandle() { return m_PopInstructionHandle; }
    const CanvasHandle& GetInstructionHandle() const { return m_InstructionHandle; }
    int GetPotentialVertexCount() const { return m_PotentialVertexCount; }
    int GetPotentialIndexCount() const { return m_PotentialIndexCount; }
    const dynamic_array<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    MeshGeometryData* GetMeshData() const { return m_MeshData; }
    const MinMaxAABB& GetLocalBounds() const { return m_LocalBounds; }
    uint32_t GetTextureID() const { return m_TextureID; }
    bool GetAlphaTexture() const { return m_AlphaTexture; }

private:
    void UpdatePotentialMeshCounts();
    // Registers with the canvas manager as waiting for a sync, and leaves its list.
    void RegisterDirty();
    void UnregisterDirty();
    // The alpha of the canvas groups from the element up to its canvas.
    float CalculateInheritedAlpha() const;
    void SyncDepth(SyncFlag flag);
    void SyncTransform(SyncFlag flag, bool preserveBatch);
    void SyncCulling(SyncFlag flag);
    void SyncVertexPtr(SyncFlag flag);
    void SyncBounds(SyncFlag flag);
    void SyncWorldRect(SyncFlag flag, bool preserveBatch);
    void SyncClipRect(SyncFlag flag, bool preserveBatch);
    void SyncColor(SyncFlag flag);
    void SyncInheritedAlpha(SyncFlag flag);
    void SyncMaterial(SyncFlag flag);
    void SetMaterialCountOf(dynamic_array<PPtr<Velto::Material>>& list, int count);
    void SetMaterialOf(dynamic_array<PPtr<Velto::Material>>& list, Velto::Material* material, int index);

    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    MeshGeometryData* m_MeshData = nullptr;
    MinMaxAABB m_LocalBounds;
    dynamic_array<SubMesh> m_SubMeshes { kMemRenderer };
    dynamic_array<PPtr<Velto::Material>> m_Materials { kMemRenderer };
    dynamic_array<PPtr<Velto::Material>> m_PopMaterials { kMemRenderer };
    uint32_t m_TextureID = 0;
    float m_TexelSizeX = 0.0f;
    float m_TexelSizeY = 0.0f;
    float m_TextureWidth = 0.0f;
    float m_TextureHeight = 0.0f;
    bool m_AlphaTexture = false;
    uint16_t m_SyncFlags = 0;
    bool m_Culled = false;
    bool m_RectClipping = false;
    RectT<float> m_ClipRect = RectT<float>(0.0f, 0.0f, 0.0f, 0.0f);
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    int32_t m_PotentialVertexCount = 0;
    int32_t m_PotentialIndexCount = 0;
    bool m_NextTransformChangeTriggeredByCanvas = false;
    CanvasHandle m_InstructionHandle;
    CanvasHandle m_PopInstructionHandle;
};
// Marks the parent canvases of a canvas for a new batch order, up to the first that holds
// instructions of its own.
void MarkParentCanvasDirtyAsNeeded(Canvas* canvas);
} // namespace UI

void RegisterClass_CanvasRenderer();
