#include "Modules/ParticleSystem/ParticleSystemRenderer.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
struct ParticleQuadVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(ParticleQuadVertex) == 24, "quad vertices are one 24-byte stream");

const unsigned kParticleQuadChannels
    = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
// Four 16-bit-indexed vertices per particle: one chunk holds at most this many.
const unsigned kMaxQuadsPerChunk = 16384;

VertexDeclaration* ParticleQuadDeclaration(const ChannelAssigns& channels)
{
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kParticleQuadChannels);
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

ParticleSystem* ParticleSystemBeside(const ParticleSystemRenderer& renderer)
{
    if (renderer.GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(
        renderer.GetGameObject().QueryComponentExactTypeImplementation(kClassIDParticleSystem));
}

// Camera-facing quads of the live particles, in world space, in storage order.
void WriteQuads(const ParticleSystem& system, const RendererCameraView& view, unsigned count,
    ParticleQuadVertex* vertices, std::uint16_t* indices)
{
    const ParticleSystemParticles& particles = system.GetParticles();
    const bool local = system.GetReadOnlyState().moveWithTransform;
    const Matrix4x4f& localToWorld = system.GetState().localToWorld;
    const Vector3f right = view.cameraToWorld.MultiplyVector3(Vector3f(1, 0, 0));
    const Vector3f up = view.cameraToWorld.MultiplyVector3(Vector3f(0, 1, 0));
    static const Vector2f kCorners[4] = { Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1) };
    dynamic_array<ColorRGBA32> colors(kMemParticles);
    dynamic_array<float> sizes(kMemParticles);
    colors.resize_uninitialized(count);
    sizes.resize_uninitialized(count);
    ParticleSystem::UpdateModulesNonIncremental(system, particles, colors.data(), sizes.data(), nullptr, 0, count);
    for (unsigned i = 0; i < count; ++i)
    {
        const Vector3f center = local ? localToWorld.MultiplyPoint3(particles.position[i]) : particles.position[i];
        const float half = sizes[i] * 0.5f;
        const float s = std::sin(particles.rotation[i]);
        const float c = std::cos(particles.rotation[i]);
        const Vector3f axisX = (right * c + up * s) * half;
        const Vector3f axisY = (up * c - right * s) * half;
        for (int corner = 0; corner < 4; ++corner)
        {
            ParticleQuadVertex& vertex = vertices[i * 4 + corner];
            vertex.position = center + axisX * kCorners[corner].x + axisY * kCorners[corner].y;
            vertex.color = colors[i];
            vertex.uv = Vector2f(kCorners[corner].x * 0.5f + 0.5f, kCorners[corner].y * 0.5f + 0.5f);
        }
        const std::uint16_t base = static_cast<std::uint16_t>(i * 4);
        const std::uint16_t quad[6] = { base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
            std::uint16_t(base + 2), std::uint16_t(base + 3) };
        std::copy(quad, quad + 6, indices + i * 6);
    }
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
    , m_WorldBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
    Reset();
    m_ReflectionProbeUsage = 0;
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer() { }

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = kSRMBillboard;
    m_SortMode = 0;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = 0;
    m_Pivot = Vector3f(0, 0, 0);
    m_MeshBoundsExtent = 0.0f;
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinParticleSize = std::max(m_MinParticleSize, 0.0f);
    m_MaxParticleSize = std::max(m_MaxParticleSize, m_MinParticleSize);
    m_NormalDirection = std::min(std::max(m_NormalDirection, 0.0f), 1.0f);
}

// The mesh cache and its deletion message come with the mesh mode.
void ParticleSystemRenderer::InitializeClass() { }

void ParticleSystemRenderer::CleanupClass() { }

void ParticleSystemRenderer::Update(const AABB& worldBounds)
{
    m_WorldBounds = worldBounds;
    UpdateManagerState(true);
}

void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = ParticleSystemBeside(*this))
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = ParticleSystemBeside(*this))
        system->RendererBecameInvisible();
}

void ParticleSystemRenderer::UpdateLocalAABB()
{
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
    {
        m_TransformInfo.localAABB = m_WorldBounds;
        return;
    }
    TransformAABBSlow(m_WorldBounds, transform->GetWorldToLocalMatrix(), m_TransformInfo.localAABB);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform != nullptr && IsTransformDirty())
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (AreBoundsDirty())
        UpdateLocalAABB();
    m_TransformInfo.worldAABB = m_WorldBounds;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (ParticleSystemBeside(*this) != nullptr)
    {
        SetVisible(true);
        BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    BaseRenderer* self = this;
    const Camera* camera = GetRendererCurrentCamera();
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Invoke(&self, 1u, camera);
    ParticleSystem* system = ParticleSystemBeside(*this);
    RendererCameraView view;
    if (system == nullptr || !GetRendererCameraView(camera, view))
        return;
    const unsigned count = std::min(system->GetParticleCount(), kMaxQuadsPerChunk);
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(ParticleQuadVertex), count * 4, count * 6, kPrimitiveTriangles, &chunk))
        return;
    WriteQuads(*system, view, count, static_cast<ParticleQuadVertex*>(chunk.vertexData),
        static_cast<std::uint16_t*>(chunk.indexData));
    vbo.ReleaseChunk(chunk, count * 4, count * 6);
    device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    vbo.DrawChunk(chunk, channels, kParticleQuadChannels, ParticleQuadDeclaration(channels));
}

void RegisterClass_ParticleSystemRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDParticleSystemRenderer, &ParticleSystemRenderer::RegisterClass,
        &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass);
}
