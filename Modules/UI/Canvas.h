#pragma once

#include "Modules/UI/CanvasData.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Meshes/Mesh/IntermediateUsers.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>
#include <vector>

class Camera;

namespace Velto
{
class Material;
class Transform;
} // namespace Velto

namespace UI
{
class RectTransform;

// Turns the canvas renderers below it into drawn geometry. Nested canvases draw inside the
// canvas above them; a root canvas (or one that overrides sorting) stands in the canvas manager's
// list. Only the root canvas's render mode, scale factor, reference pixels per unit and sorting
// grid size count for a whole tree; sorting settings are read through the sorting root.
class Canvas : public Behaviour
{
    DECLARE_OBJECT_CLASS(Canvas, Behaviour)

public:
    enum RenderMode
    {
        kScreenSpaceOverlay = 0,
        kScreenSpaceCamera = 1,
        kWorldSpace = 2
    };

    Canvas(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Canvas() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Destroys the GPU buffers and marks everything for a rebuild on next use.
    virtual void UnloadFromGfxDevice();

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Properties, with the forwarding and filtering rules scripts see.
    RenderMode GetRenderMode() const;
    void SetRenderMode(RenderMode mode);
    Camera* GetCamera() const;
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance);
    bool GetPixelPerfect() const;
    void SetPixelPerfect(bool pixelPerfect);
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    int GetSortingLayerID() const;
    void SetSortingLayerID(int id);
    std::string GetSortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int GetSortingOrder() const;
    void SetSortingOrder(int order);
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    int GetTargetDisplay() const;
    void SetTargetDisplay(int display);
    float GetScaleFactor() const;
    void SetScaleFactor(float factor);
    float GetReferencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float value);
    // A stored 0 reads as 0.1.
    float GetSortingBucketNormalizedSize() const;
    void SetSortingBucketNormalizedSize(float size);
    Rectf GetPixelRect() const;
    int GetRenderOrder() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    int GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    void UpdateCachedSortingLayerValue();
    int CalculateMinBucketSize() const;

    // The tree.
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    // The sorting root: up the parents until a root or a canvas that overrides sorting.
    Canvas& GetOrderOverrideCanvas();
    const Canvas& GetOrderOverrideCanvas() const;
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    std::vector<Canvas*>& GetNestedCanvasesInternal() { return m_NestedCanvases; }
    void AddNestedCanvas(Canvas& canvas);
    void RemoveNestedCanvas(Canvas& canvas);
    void SyncTransformParent();
    void CanvasHierarchyChanged();
    void TransformChanged(int flags);
    void MarkAllNestedCanvasesDirty();
    float GetNestedDepth() const { return m_NestedDepth; }
    void SetNestedDepth(float depth) { m_NestedDepth = depth; }

    // Screen placement.
    void UpdateCanvasRectTransform(bool alignWithCamera);
    void AlignCanvasRectTransformWithCamera(int& changeFlags);
    void AlignCanvasRectTransformWithCamera();
    const Matrix4x4f& GetProjectionMatrix();
    void SetupOverlayMatrices();
    Matrix4x4f GetRootWorldToLocalMatrix() const;
    Matrix4x4f GetRootLocalToWorldMatrix() const;
    void UpdateCanvasInvMatrix();
    float CalculateCanvasAlpha() const;
    bool IsRectUpdatePending() const { return m_RectUpdatePending; }
    void SetRectUpdatePending(bool pending) { m_RectUpdatePending = pending; }

    // Mesh bounds of this canvas's batches, cached over the nested canvases.
    void SetOwnMeshBounds(const MinMaxAABB& bounds) { m_OwnMeshBounds = bounds; }
    const MinMaxAABB& GetCanvasMeshBounds() const { return m_OwnMeshBounds; }
    MinMaxAABB EncapsulateChildrenMeshBounds();
    MinMaxAABB GetRootCanvasMeshBounds();
    void SetCachedMeshBoundsDirty();

    // The collected instructions, the root's world-to-local matrix and the dirty word
    // (kCanvasDataRebuildBatches, kCanvasDataRebuildOrder).
    CanvasData& GetCanvasData() { return m_CanvasData; }
    const CanvasData& GetCanvasData() const { return m_CanvasData; }
    const Matrix4x4f& GetCanvasMatrix() const { return m_CanvasData.matrix; }
    uint16_t GetDirtyFlags() const { return m_CanvasData.dirtyFlags; }
    void SetDirtyFlags(uint16_t flags) { m_CanvasData.SetDirty(flags); }
    void ClearDirtyFlags(uint16_t flags) { m_CanvasData.dirtyFlags &= static_cast<uint16_t>(~flags); }
    // Numbers every renderer of this sorting tree in drawing order (the handles' event index).
    void UpdateEventIndexes();

    IntermediateUsers& GetIntermediateUsers() { return m_IntermediateUsers; }

    // The frame's work on one canvas: bring the rect up to date, collect and build its batches
    // (then its nested canvases'), draw an overlay canvas, hand a camera or world canvas's batches
    // to a camera.
    void UpdateBatches(bool force);
    void RenderOverlays();
    void EmitWorldGeometry(Camera* camera, unsigned short& counter, bool force);

    // The batch pipeline (collection, depth sort, preparation, geometry, drawing) lives in its own
    // files and joins the canvas through these entries; a null entry leaves that step out, and a
    // canvas without batches still visits its nested canvases.
    struct Pipeline
    {
        // Collects the renderers when the collection is dirty.
        void (*updateBatchOrder)(Canvas& canvas);
        // Builds the batches from the instructions at the given canvas alpha.
        void (*scheduleBatches)(Canvas& canvas, float alpha);
        // Draws the canvas's own batches, calling RenderOverlays of each nested canvas at its
        // place; false when the canvas has no batch entries.
        bool (*renderOverlays)(Canvas& canvas);
        // The same for one-frame renderers handed to a camera.
        bool (*emitWorldGeometry)(Canvas& canvas, Camera* camera, unsigned short& counter, bool force);
        // Waits for the build, destroys the batches and the GPU buffers.
        void (*destroyBatches)(Canvas& canvas);
    };
    static void SetPipeline(const Pipeline& pipeline);
    static const Pipeline& GetPipeline();

    Velto::Transform* GetTransformPtr() const;
    RectTransform* GetRectTransformPtr() const;
    // The canvas a transform's object or its nearest ancestor carries (exact class).
    static Canvas* FindCanvasAbove(Velto::Transform* transform);

private:
    void NumberEventIndexes(int& counter);
    void SendDimensionsChanged();
    void SendHierarchyChanged();
    void LeaveListPlace(Canvas* parent);
    void EnterListPlace(Canvas* parent);

    int m_RenderMode;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_ProjectionMatrix;
    CanvasData m_CanvasData;
    Canvas* m_ParentCanvas;
    float m_NestedDepth;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int m_SortingLayerID;
    int16_t m_SortingOrder;
    int8_t m_TargetDisplay;
    bool m_OverrideSorting;
    MinMaxAABB m_OwnMeshBounds;
    MinMaxAABB m_CachedMeshBounds;
    bool m_MeshBoundsDirty;
    bool m_RectUpdatePending;
    float m_SortingBucketNormalizedSize;
    int16_t m_CachedSortingLayerValue;
    std::vector<Canvas*> m_NestedCanvases;
    IntermediateUsers m_IntermediateUsers;
};

// The one shared material of UI elements without their own, made on first use.
Velto::Material* GetDefaultUIMaterial();
} // namespace UI

void RegisterClass_Canvas();

template<class TransferFunction>
void UI::Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    // The mode picks the canvas's projection and manager list: one outside the enumeration loads
    // as the default world space.
    if (transfer.IsReading() && (m_RenderMode < kScreenSpaceOverlay || m_RenderMode > kWorldSpace))
        m_RenderMode = kWorldSpace;
    transfer.Transfer(m_Camera, "m_Camera", 2048);
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", 1);
}
