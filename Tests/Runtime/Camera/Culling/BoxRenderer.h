#pragma once

#include "Runtime/Camera/Scene/BaseRenderer.h"

// A renderer that only carries its box, for scenes built straight from nodes: culling tests and
// benchmarks that need real renderers behind their nodes without components or a scene.
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const AABB& box)
        : BaseRenderer(kRendererMesh)
        , m_Box(box)
    {
    }
    void Render(int, const ChannelAssigns&) override { }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
    void UpdateTransformInfo() override { m_TransformInfo.worldAABB = m_TransformInfo.localAABB = m_Box; }

private:
    AABB m_Box;
};
