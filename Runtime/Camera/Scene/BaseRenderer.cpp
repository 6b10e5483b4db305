#include "Runtime/Camera/Scene/BaseRenderer.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

static_assert(static_cast<int>(kRendererIntermediate) + 1 == static_cast<int>(kRendererTypeCount),
    "one per-type callback list per renderer type");

BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapST { Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f) }
    , m_LightmapIndex { kNoLightmap, kNoLightmap }
    , m_RendererType(type)
    , m_CastShadows(kShadowCastingOn)
    , m_ReceiveShadows(true)
    , m_IsVisibleInScene(false)
    , m_ReflectionProbeUsage(0)
    , m_TransformDirty(true)
    , m_BoundsDirty(true)
    , m_TransformInfo()
    , m_CustomProperties(nullptr)
    , m_SortingKey((static_cast<uint32_t>(kSortingHalfBias) << 16) | kSortingHalfBias)
    , m_UseLightProbes(0)
    , m_LightProbeIndex(-1)
    , m_ProbeAnchor()
{
}

BaseRenderer::~BaseRenderer()
{
    SetCustomProperties(nullptr);
}

int BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    return FlattenToRenderQueue(queue, *this, sourceList, sourceIndex, overrideTagId);
}

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

void BaseRenderer::GetWorldAABB(AABB& result)
{
    result = GetTransformInfo().worldAABB;
}

void BaseRenderer::GetLocalAABB(AABB& result)
{
    result = GetTransformInfo().localAABB;
}

int BaseRenderer::GetLightmapIndexInt(LightmapType type) const
{
    return m_LightmapIndex[type] == kNoLightmap ? -1 : m_LightmapIndex[type];
}

void BaseRenderer::SetLightmapIndexIntNoDirty(int index, LightmapType type)
{
    if (index == -1)
    {
        m_LightmapIndex[type] = kNoLightmap;
        return;
    }
    if (index >= 0 && index <= 0xFFFF)
    {
        m_LightmapIndex[type] = static_cast<uint16_t>(index);
        return;
    }
    m_LightmapIndex[type] = kNoLightmap;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "Lightmap index must be less than %d", 65535);
}

void BaseRenderer::SetCustomProperties(ShaderPropertySheet* properties)
{
    if (properties == m_CustomProperties)
        return;
    if (properties != nullptr)
        properties->AddRef();
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = properties;
}
