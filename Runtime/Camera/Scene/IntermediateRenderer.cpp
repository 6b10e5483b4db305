#include "Runtime/Camera/Scene/IntermediateRenderer.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate)
    , m_Material()
    , m_SharedProperties(VELTO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer))
    , m_Layer(0)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    // The base drops its own reference on the custom properties, which may be the shared sheet.
    m_SharedProperties->Release();
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Velto::Material> material,
    int layer, ShadowCastingMode castShadows, bool receiveShadows)
{
    m_Material = material;
    m_CastShadows = static_cast<uint8_t>(castShadows);
    m_ReceiveShadows = receiveShadows;
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void IntermediateRenderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& properties)
{
    if (properties.GetHash() != m_SharedProperties->GetHash())
        GetWritableSharedProperties().CopyFrom(properties);
    SetCustomProperties(m_SharedProperties);
}

ShaderPropertySheet& IntermediateRenderer::GetWritableSharedProperties()
{
    if (m_SharedProperties->GetRefCount() != 1)
    {
        ShaderPropertySheet* copy = VELTO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer, *m_SharedProperties);
        m_SharedProperties->Release();
        m_SharedProperties = copy;
    }
    return *m_SharedProperties;
}

IntermediateRenderers::IntermediateRenderers()
    : m_SceneNodes(kMemDynamicArray)
    , m_BoundingBoxes(kMemDynamicArray)
{
}

IntermediateRenderers::~IntermediateRenderers()
{
    Clear(0);
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_SceneNodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_BoundingBoxes.push_back(bounds);
}

void IntermediateRenderers::Clear(unsigned start)
{
    if (start >= m_SceneNodes.size())
        return;
    for (unsigned index = start; index < m_SceneNodes.size(); ++index)
        static_cast<IntermediateRenderer*>(m_SceneNodes[index].renderer)->Dispose();
    m_SceneNodes.resize_uninitialized(start);
    m_BoundingBoxes.resize_uninitialized(start);
}
