#pragma once

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// A renderer of one frame that belongs to no game object (an immediate mesh draw, a terrain
// patch, a canvas batch): its transform and bounds are fixed when it is made, so culling and the
// render loop treat it like any renderer. Each kind comes from a pool of its own and goes back to
// it through Dispose.
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // The layer is 0 when the given one is 32 or more.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Velto::Material> material, int layer,
        ShadowCastingMode castShadows, bool receiveShadows);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Velto::Material> GetMaterial(int index) const override { return m_Material; }
    void UpdateTransformInfo() override { }

    virtual unsigned GetLayerMask() const { return 1u << m_Layer; }
    // Destroys the renderer and returns its memory to the pool it came from.
    virtual void Dispose() = 0;
    virtual void UpdateAABB() { }

    // Makes the shared sheet hold the given properties (copying only when their hash differs) and
    // the renderer's custom properties.
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& properties);
    // The shared sheet, first made private when anyone else holds it.
    ShaderPropertySheet& GetWritableSharedProperties();
    ShaderPropertySheet* GetSharedProperties() const { return m_SharedProperties; }

protected:
    PPtr<Velto::Material> m_Material;
    ShaderPropertySheet* m_SharedProperties;
    int32_t m_Layer;
};

// One-frame renderers of the scene or of one camera, as the parallel node and bounds arrays that
// culling reads as a renderer list.
class IntermediateRenderers
{
public:
    IntermediateRenderers();
    ~IntermediateRenderers();

    void Add(IntermediateRenderer* renderer);
    // Disposes of every renderer from index start on and shortens the list to start.
    void Clear(unsigned start);

    unsigned GetRendererCount() const { return m_SceneNodes.size(); }
    const SceneNode* GetSceneNodes() const { return m_SceneNodes.data(); }
    const AABB* GetBoundingBoxes() const { return m_BoundingBoxes.data(); }

    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

private:
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_BoundingBoxes;
};
