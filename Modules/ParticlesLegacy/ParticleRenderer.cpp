#include "Modules/ParticlesLegacy/ParticleRenderer.h"

#include "Modules/ParticlesLegacy/LegacyParticleQuads.h"
#include "Modules/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace
{
const unsigned kLegacyParticleChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal)
    | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Grows the box by the tail every stretched particle draws behind it.
void AdjustBoundsForStretch(const ParticleArray& particles, float velocityScale, float lengthScale, MinMaxAABB& box)
{
    for (const Particle& particle : particles)
    {
        const float squared = SqrMagnitude(particle.velocity);
        if (squared > 0.00001f)
            box.Encapsulate(particle.position
                - particle.velocity * (velocityScale + lengthScale * particle.size * FastInvSqrt(squared)));
    }
}
} // namespace

void RegisterClass_ParticleRenderer()
{
    Object::RegisterInitializeClassCallback(
        kClassIDParticleRenderer, &ParticleRenderer::RegisterClass, nullptr, nullptr, nullptr);
}

ParticleRenderer::ParticleRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererLegacyParticle, label, mode)
    , m_UVFrames(kMemParticles)
{
    Reset();
    SetVisible(false);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    m_StretchParticles = kParticleBillboard;
    m_LengthScale = 2.0f;
    m_VelocityScale = 0.0f;
    m_MaxParticleSize = 0.25f;
    m_UVAnimation = LegacyUVAnimation();
    m_CameraVelocityScale = 0.0f;
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    m_MaxParticleSize = m_MaxParticleSize > 0.0f ? m_MaxParticleSize : 0.0f;
    m_UVAnimation.cycles = m_UVAnimation.cycles > 0.0f ? m_UVAnimation.cycles : 0.0f;
}

void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    GenerateUVFrames();
}

ParticleEmitter* ParticleRenderer::EmitterBeside() const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    return static_cast<ParticleEmitter*>(GetGameObject().QueryComponentImplementation(kClassIDParticleEmitter));
}

void ParticleRenderer::SetUVAnimationXTile(int count)
{
    count = std::max(count, 1);
    if (count == m_UVAnimation.xTile)
        return;
    m_UVAnimation.xTile = count;
    GenerateUVFrames();
}

void ParticleRenderer::SetUVAnimationYTile(int count)
{
    count = std::max(count, 1);
    if (count == m_UVAnimation.yTile)
        return;
    m_UVAnimation.yTile = count;
    GenerateUVFrames();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    m_UVAnimation.cycles = cycles < 0.0f ? 0.0f : cycles;
}

void ParticleRenderer::AllocateUVFrames(std::uint64_t count)
{
    dynamic_array<Rectf> released(kMemParticles);
    m_UVFrames.swap(released);
    if (count == 0)
        return;
    // More frames than that (16 MiB of them) are not kept, and the particles show the whole
    // texture: tile counts from a damaged file or a script's slip must not take hundreds of
    // megabytes of the device's memory, and tiles that many are smaller than a pixel of any texture
    // it draws.
    const std::uint64_t kMaxUVFrames = std::uint64_t(1) << 20;
    if (count > kMaxUVFrames)
    {
        WarningStringMsg("Particle renderer UV animation of %llu frames is more than the %llu it can keep; the "
                         "particles show the whole texture.",
            static_cast<unsigned long long>(count), static_cast<unsigned long long>(kMaxUVFrames));
        return;
    }
    m_UVFrames.resize_uninitialized(static_cast<unsigned>(count));
}

void ParticleRenderer::SetUVFrames(const Rectf* frames, unsigned count)
{
    AllocateUVFrames(count);
    if (!m_UVFrames.empty())
        std::copy(frames, frames + count, m_UVFrames.begin());
}

void ParticleRenderer::GenerateUVFrames()
{
    m_UVAnimation.xTile = std::max(m_UVAnimation.xTile, 1);
    m_UVAnimation.yTile = std::max(m_UVAnimation.yTile, 1);
    // In 64 bits: scripts can set tile counts whose int product overflows.
    const std::uint64_t count
        = static_cast<std::uint64_t>(m_UVAnimation.xTile) * static_cast<std::uint64_t>(m_UVAnimation.yTile);
    AllocateUVFrames(count == 1 ? 0 : count);
    const float width = 1.0f / static_cast<float>(m_UVAnimation.xTile);
    const float height = 1.0f / static_cast<float>(m_UVAnimation.yTile);
    for (unsigned i = 0; i < m_UVFrames.size(); ++i)
    {
        const unsigned column = i % static_cast<unsigned>(m_UVAnimation.xTile);
        const unsigned row = i / static_cast<unsigned>(m_UVAnimation.xTile);
        m_UVFrames[i] = Rectf(
            static_cast<float>(column) * width, 1.0f - height - static_cast<float>(row) * height, width, height);
    }
}

void ParticleRenderer::UpdateParticleRenderer()
{
    UpdateManagerState(true);
}

void ParticleRenderer::UpdateRenderer()
{
    if (ParticleEmitter* emitter = EmitterBeside())
    {
        const bool visible = emitter->GetParticleCount() != 0;
        SetVisible(visible);
        if (visible)
            BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateTransformInfo()
{
    Velto::Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return;
    if (IsTransformDirty())
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    if (!AreBoundsDirty())
        return;
    const ParticleEmitter* emitter = EmitterBeside();
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
    {
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB;
        return;
    }
    const PrivateParticleInfo& info = emitter->GetPrivateInfo();
    MinMaxAABB box = info.aabb;
    if (m_StretchParticles == kParticleStretchedTail)
        AdjustBoundsForStretch(emitter->GetParticles(), m_VelocityScale, m_LengthScale, box);
    const Vector3f grow(
        info.maxParticleSize * 0.70710677f, info.maxParticleSize * 0.70710677f, info.maxParticleSize * 0.70710677f);
    box.m_Min -= grow;
    box.m_Max += grow;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    if (info.useWorldSpace)
    {
        m_TransformInfo.worldAABB = AABB(box);
        InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = AABB(box);
        TransformAABB(m_TransformInfo.localAABB, position, rotation, m_TransformInfo.worldAABB);
    }
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = EmitterBeside();
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
        return;
    ParticleArray& particles = emitter->GetParticles();
    const Camera* camera = GetRendererCurrentCamera();
    GfxDevice& device = GetGfxDevice();
    const bool world = emitter->GetUseWorldSpace();
    Velto::Transform& transform = *GetGameObject().QueryComponentTransform();

    LegacyQuadSettings settings;
    settings.mode = m_StretchParticles;
    settings.lengthScale = m_LengthScale;
    settings.velocityScale = m_VelocityScale;
    settings.cameraVelocityScale = m_CameraVelocityScale;
    settings.toView = device.GetViewMatrix();
    if (!world)
        settings.toView *= transform.GetLocalToWorldMatrixNoScale();
    Vector3f cameraForward(0, 0, 1);
    if (camera != nullptr)
    {
        settings.cameraVelocity
            = world ? camera->GetVelocity() : transform.InverseTransformDirection(camera->GetVelocity());
        settings.orthographic = camera->GetOrthographic();
        const float width = camera->CalculateFarPlaneWorldSpaceLength() * m_MaxParticleSize;
        settings.sizeLimitScale = settings.orthographic ? width : width / camera->GetFar();
        if (Velto::Transform* cameraTransform = camera->GetGameObject().QueryComponentTransform())
            cameraForward = RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f(0, 0, 1));
    }
    if (m_StretchParticles == kParticleVerticalBillboard)
    {
        settings.right = Cross(Vector3f(0, 1, 0), NormalizeSafe(cameraForward));
        settings.up = Vector3f(0, 1, 0);
    }
    if (!m_UVFrames.empty())
    {
        settings.frames = m_UVFrames.data();
        settings.frameCount = m_UVFrames.size();
        settings.cycles = m_UVAnimation.cycles;
    }
    if (m_StretchParticles == kParticleSortedBillboard)
        SortLegacyParticlesByDepth(particles, settings.toView);

    const unsigned count = particles.size();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(LegacyParticleVertex), count * 4, 0, kPrimitiveQuads, &chunk))
        return;
    WriteLegacyParticleQuads(settings, particles.data(), count, static_cast<LegacyParticleVertex*>(chunk.vertexData));
    vbo.ReleaseChunk(chunk, count * 4, 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kLegacyParticleChannels);
    VertexDeclaration* declaration
        = format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
    const unsigned available = format != nullptr ? format->GetAvailableChannels() : kLegacyParticleChannels;
    vbo.DrawChunk(chunk, channels, available, declaration);
    device.SetViewMatrix(savedView);
}
