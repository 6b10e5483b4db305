#include "Runtime/Meshes/Renderers/TrailRenderer.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Meshes/Renderers/RibbonJobs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(TrailRenderer)
IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

namespace
{
// Already due when scheduled: the game object goes at the next drain of the delayed calls.
const float kTrailDestroyDelay = -100.0f;

double TrailTimeManagerClock()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

TrailRenderer::TrailClock s_TrailClock = &TrailTimeManagerClock;

void OnTrailRendererTransformChanged(void* receiver, int, MessageData& data)
{
    if (TrailRenderer* trail = dynamic_cast<TrailRenderer*>(static_cast<Velto::Component*>(receiver)))
        trail->TransformChanged(data.GetData<int>());
}

RibbonGeometry* TrailRibbonOf(BaseRenderer& renderer)
{
    TrailRenderer* trail = dynamic_cast<TrailRenderer*>(&renderer);
    return trail != nullptr ? const_cast<RibbonGeometry*>(&trail->GetRibbon()) : nullptr;
}
} // namespace

void RegisterClass_TrailRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDTrailRenderer, &TrailRenderer::RegisterClass,
        &TrailRenderer::InitializeClass, nullptr, &TrailRenderer::CleanupClass);
}

void TrailRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDTrailRenderer, kTransformChanged, &OnTrailRendererTransformChanged, MessageIdentifier::kIntParameter);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Register(
        &TrailRenderer::RendererCullingOutputReady);
}

void TrailRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Unregister(
        &TrailRenderer::RendererCullingOutputReady);
}

void TrailRenderer::SetClock(TrailClock clock)
{
    s_TrailClock = clock != nullptr ? clock : &TrailTimeManagerClock;
}

TrailRenderer::TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererTrail, label, mode)
    , m_Moved(false)
    , m_Armed(false)
    , m_Points(label)
    , m_Head(0)
    , m_Tail(0)
    , m_PointCount(0)
    , m_Bounds()
    , m_Colors()
    , m_Parameters()
    , m_Time(5.0f)
    , m_MinVertexDistance(0.1f)
    , m_Autodestruct(false)
    , m_Ribbon()
{
    // Empty until the first point: a trail far from the origin does not stretch back to it.
    m_Bounds.Init();
}

TrailRenderer::~TrailRenderer() { }

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    for (int key = 0; key < LineParameters::kGradientKeys; ++key)
        m_Colors.keys[key] = ColorRGBA32(255, 255, 255, key == LineParameters::kGradientKeys - 1 ? 0 : 255);
    m_Moved = true;
    Clear();
}

void TrailRenderer::Clear()
{
    m_Points.clear();
    m_Head = 0;
    m_Tail = 0;
    m_PointCount = 0;
}

float TrailRenderer::GetHalfMaxLineWidth() const
{
    return std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
}

void TrailRenderer::SetWidths(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
}

const TrailPoint& TrailRenderer::GetPointFromNewest(int index) const
{
    const uint32_t size = m_Points.size();
    return m_Points[(m_Head + size - static_cast<uint32_t>(index) % size) % size];
}

void TrailRenderer::TransformChanged(int changeMask)
{
    Renderer::TransformChanged(changeMask);
    m_Moved = true;
}

void TrailRenderer::AddPoint(const Vector3f& position, float time)
{
    const uint32_t size = m_Points.size();
    if (static_cast<uint32_t>(m_PointCount) == size)
    {
        // A full ring grows by one slot: linearise it oldest first, then append.
        dynamic_array<TrailPoint> ordered(kMemTempAlloc);
        ordered.resize_uninitialized(size);
        for (uint32_t index = 0; index < size; ++index)
            ordered[index] = m_Points[(m_Tail + index) % size];
        m_Points.resize_uninitialized(size + 1);
        if (size != 0)
            memcpy(m_Points.data(), ordered.data(), sizeof(TrailPoint) * size);
        m_Tail = 0;
        m_Head = static_cast<uint32_t>(m_PointCount);
    }
    else if (m_PointCount != 0)
        m_Head = (m_Head + 1) % size;
    else
        m_Head = m_Tail;
    ++m_PointCount;
    m_Points[m_Head].position = position;
    m_Points[m_Head].time = time;
}

void TrailRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    const double now = s_TrailClock();
    while (m_PointCount > 0 && m_Points[m_Tail].time + m_Time < static_cast<float>(now))
    {
        m_Tail = (m_Tail + 1) % m_Points.size();
        --m_PointCount;
    }
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (m_Moved && transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        const bool farEnough = m_PointCount == 0
            || SqrMagnitude(position - m_Points[m_Head].position) > m_MinVertexDistance * m_MinVertexDistance;
        if (farEnough)
        {
            AddPoint(position, static_cast<float>(now));
            const float half = GetHalfMaxLineWidth();
            m_Bounds.Encapsulate(AABB(m_Points[m_Head].position, Vector3f(half, half, half)));
            BoundsChanged();
        }
    }
    if (m_PointCount >= 2)
        m_Armed = true;
    else if (m_Autodestruct && m_Armed && IsWorldPlaying() && GetGameObjectPtr() != nullptr)
        DestroyObjectDelayed(GetGameObjectPtr(), kTrailDestroyDelay);
    UpdateManagerState(true);
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform != nullptr)
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    m_TransformInfo.worldAABB = m_Bounds.IsValid() ? AABB(m_Bounds) : AABB(Vector3f::zero, Vector3f::zero);
    if (transform != nullptr)
        InverseTransformAABB(
            m_TransformInfo.worldAABB, transform->GetPosition(), transform->GetRotation(), m_TransformInfo.localAABB);
    else
        m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
}

void TrailRenderer::RendererCullingOutputReady(BaseRenderer** renderers, unsigned count, const Camera* camera)
{
    RendererCameraView view;
    if (!GetRendererCameraView(camera, view))
        return;
    RibbonJobBatch batch(count);
    for (unsigned entry = 0; entry < count; ++entry)
    {
        TrailRenderer* trail = dynamic_cast<TrailRenderer*>(renderers[entry]);
        if (trail == nullptr || !batch.NeedsBuild(trail->m_Ribbon, view, trail->m_PointCount))
            continue;
        RibbonJobBlock* block = RibbonJobBlock::Create(trail->m_PointCount);
        block->parameters = trail->m_Parameters;
        memcpy(block->parameters.gradient, trail->m_Colors.keys, sizeof(trail->m_Colors.keys));
        block->parameters.useGradient = true;
        Vector3f* points = block->Points();
        for (int index = 0; index < trail->m_PointCount; ++index)
            points[index] = trail->GetPointFromNewest(index).position;
        batch.Add(trail->m_Ribbon, *block, view);
    }
    batch.Schedule(&TrailRenderer::RenderGeometryJob);
}

void TrailRenderer::RenderGeometryJob(GeometryJobData* job)
{
    RibbonJobBlock* block = reinterpret_cast<RibbonJobBlock*>(job);
    if (block->output.vertexData != nullptr)
    {
        MinMaxAABB scratch;
        scratch.Init();
        block->parameters.output = block->output.vertexData;
        block->parameters.bounds = &scratch;
        Build3DLine(block->parameters, block->Points(), block->pointCount);
    }
    RibbonJobBlock::Destroy(block);
}

void TrailRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_PointCount < 2)
        return;
    BaseRenderer* self = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Invoke(&self, 1u, GetRendererCurrentCamera());
    DrawRibbon(*this, m_Ribbon, channels);
}

void TrailRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    DrawRibbons(data, channels, &TrailRibbonOf);
}
