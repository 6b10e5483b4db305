#include "Runtime/Meshes/Renderers/LineRenderer.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Renderers/RibbonJobs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(LineRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

namespace
{
RibbonGeometry* LineRibbonOf(BaseRenderer& renderer)
{
    LineRenderer* line = dynamic_cast<LineRenderer*>(&renderer);
    return line != nullptr ? const_cast<RibbonGeometry*>(&line->GetRibbon()) : nullptr;
}
} // namespace

void RegisterClass_LineRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDLineRenderer, &LineRenderer::RegisterClass,
        &LineRenderer::InitializeClass, nullptr, &LineRenderer::CleanupClass);
}

void LineRenderer::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_WorldSpace", "m_UseWorldSpace");
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Register(
        &LineRenderer::RendererCullingOutputReady);
}

void LineRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Unregister(
        &LineRenderer::RendererCullingOutputReady);
}

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererLine, label, mode)
    , m_UseWorldSpace(false)
    , m_Parameters()
    , m_Positions(label)
    , m_Ribbon()
{
    SetVisible(false);
}

LineRenderer::~LineRenderer() { }

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    m_Positions.push_back(Vector3f(0.0f, 0.0f, 1.0f));
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetVisible(GetVertexCount() > 1);
    if ((mode & kDidLoadFromDisk) == 0)
        BoundsChanged();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorString("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!");
        count = 0;
    }
    UpdateManagerState(true);
    m_Positions.resize_initialized(static_cast<uint32_t>(count), Vector3f(0.0f, 0.0f, 0.0f));
    SetVisible(count > 1);
    BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    UpdateManagerState(true);
    if (index < 0 || index >= GetVertexCount())
        ErrorString("LineRenderer.SetPosition index out of bounds!");
    else
        m_Positions[index] = position;
    BoundsChanged();
}

void LineRenderer::SetPositions(const Vector3f* positions, int count)
{
    UpdateManagerState(true);
    if (count > GetVertexCount())
    {
        ErrorString("LineRenderer.SetPosition index out of bounds!");
        count = GetVertexCount();
    }
    if (positions != nullptr && count > 0)
        memcpy(m_Positions.data(), positions, sizeof(Vector3f) * static_cast<size_t>(count));
    BoundsChanged();
}

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace;
    UpdateManagerState(true);
    BoundsChanged();
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    BoundsChanged();
}

void LineRenderer::SetColors(const ColorRGBAf& start, const ColorRGBAf& end)
{
    m_Parameters.startColor.Set(start);
    m_Parameters.endColor.Set(end);
}

void LineRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    if (m_BoundsDirty)
        BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    Velto::Transform* transform = GetTransform();
    if (m_TransformDirty)
    {
        if (transform != nullptr)
            m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
        {
            m_TransformInfo.worldMatrix = Matrix4x4f::identity;
            m_TransformInfo.transformType = 0;
        }
    }
    if (!m_BoundsDirty)
        return;
    MinMaxAABB box;
    box.Init();
    for (uint32_t index = 0; index < m_Positions.size(); ++index)
        box.Encapsulate(m_Positions[index]);
    const AABB points = box.IsValid() ? AABB(box) : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = points;
        Matrix4x4f inverse = Matrix4x4f::identity;
        InvertMatrix4x4_General3D(m_TransformInfo.worldMatrix.GetPtr(), inverse.GetPtr());
        TransformAABB(points, inverse, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = points;
        TransformAABB(points, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

void LineRenderer::RendererCullingOutputReady(BaseRenderer** renderers, unsigned count, const Camera* camera)
{
    RendererCameraView view;
    if (!GetRendererCameraView(camera, view))
        return;
    RibbonJobBatch batch(count);
    for (unsigned entry = 0; entry < count; ++entry)
    {
        LineRenderer* line = dynamic_cast<LineRenderer*>(renderers[entry]);
        if (line == nullptr || !batch.NeedsBuild(line->m_Ribbon, view, line->GetVertexCount()))
            continue;
        RibbonJobBlock* block = RibbonJobBlock::Create(line->GetVertexCount());
        block->parameters = line->m_Parameters;
        block->parameters.useGradient = false;
        block->useWorldSpace = line->m_UseWorldSpace;
        if (!line->m_UseWorldSpace)
            block->localToWorld = line->GetLocalToWorldMatrix();
        memcpy(block->Points(), line->m_Positions.data(), sizeof(Vector3f) * line->m_Positions.size());
        batch.Add(line->m_Ribbon, *block, view);
    }
    batch.Schedule(&LineRenderer::RenderGeometryJob);
}

void LineRenderer::RenderGeometryJob(GeometryJobData* job)
{
    RibbonJobBlock* block = reinterpret_cast<RibbonJobBlock*>(job);
    if (block->output.vertexData != nullptr)
    {
        Vector3f* points = block->Points();
        if (!block->useWorldSpace)
            for (int index = 0; index < block->pointCount; ++index)
                points[index] = block->localToWorld.MultiplyPoint3(points[index]);
        MinMaxAABB scratch;
        scratch.Init();
        block->parameters.output = block->output.vertexData;
        block->parameters.bounds = &scratch;
        Build3DLine(block->parameters, points, block->pointCount);
    }
    RibbonJobBlock::Destroy(block);
}

void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    if (GetVertexCount() < 2)
        return;
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Invoke(&self, 1u, GetRendererCurrentCamera());
    DrawRibbon(*this, m_Ribbon, channels);
}

void LineRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    DrawRibbons(data, channels, &LineRibbonOf);
}
