#include "Modules/ParticlesLegacy/MeshParticleEmitter.h"

#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(MeshParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

namespace
{
bool IsDegenerate(const std::uint16_t* indices, unsigned last)
{
    const std::uint16_t a = indices[last - 2], b = indices[last - 1], c = indices[last];
    return a == b || b == c || a == c;
}

bool StripHasTriangle(const std::uint16_t* indices, unsigned indexCount)
{
    for (unsigned i = 2; i < indexCount; ++i)
        if (!IsDegenerate(indices, i))
            return true;
    return false;
}

// u, v in [0, 1] folded into the triangle: (u, v, 1 − u − v).
Vector3f RandomBarycentricCoord(Rand& rand)
{
    float u = rand.GetFloat();
    float v = rand.GetFloat();
    if (u + v > 1.0f)
    {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    return Vector3f(u, v, 1.0f - u - v);
}

Vector3f RandomPointInsideEllipsoid(Rand& rand, const Vector3f& extents)
{
    const float z = RangedRandom(rand, -1.0f, 1.0f);
    const float angle = RangedRandom(rand, 0.0f, 2.0f * 3.1415927f);
    const float radius = std::sqrt(1.0f - z * z);
    const float scale = std::pow(rand.GetFloat(), 1.0f / 3.0f);
    return Vector3f(radius * std::cos(angle) * scale * extents.x, radius * std::sin(angle) * scale * extents.y,
        z * scale * extents.z);
}
} // namespace

void RegisterClass_MeshParticleEmitter()
{
    Object::RegisterInitializeClassCallback(kClassIDMeshParticleEmitter, &MeshParticleEmitter::RegisterClass,
        &MeshParticleEmitter::InitializeClass, nullptr, &MeshParticleEmitter::CleanupClass);
}

void MeshParticleEmitter::InitializeClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Register(&ResetMeshEmitterRand);
}

void MeshParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoadCompleted.Unregister(&ResetMeshEmitterRand);
}

MeshParticleEmitter::MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_InterpolateTriangles(false)
    , m_Systematic(false)
    , m_MinNormalVelocity(0.0f)
    , m_MaxNormalVelocity(0.0f)
    , m_VertexIndex(0)
{
}

void MeshParticleEmitter::HandOverFromFilter(MeshFilter& filter, PPtr<Mesh> mesh, bool onlyWhenDifferent)
{
    MeshParticleEmitter* emitter = static_cast<MeshParticleEmitter*>(
        filter.GetGameObject().QueryComponentImplementation(kClassIDMeshParticleEmitter));
    if (emitter == nullptr || (onlyWhenDifferent && emitter->m_Mesh == mesh))
        return;
    emitter->m_Mesh = mesh;
}

void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

void MeshParticleEmitter::SetupParticles(
    ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation, int firstIndex)
{
    Batch batch;
    batch.velocityOffset = velocityOffset;
    batch.localRotation = localRotation;
    GetGameObject().QueryComponentTransform()->CalculateTransformMatrixScaleDelta(batch.scaleMatrix);
    batch.normalMatrix = localRotation;
    batch.normalMatrix *= Matrix3x3f(batch.scaleMatrix);
    batch.normalMatrix.InvertTranspose();
    batch.deltaTime = GetTimeManager().GetDeltaTime();
    batch.indices = nullptr;
    batch.indexCount = 0;

    // A mesh is used only when every read below stays inside its data: three-float positions,
    // indices below the vertex count, and for triangles at least one whole, non-degenerate one.
    const Mesh* mesh = m_Mesh;
    unsigned vertexCount = 0;
    int topology = -1;
    if (mesh != nullptr && mesh->GetSubMeshCount() > 0 && mesh->GetSubMesh(0).indexCount != 0
        && mesh->GetVertexCount() != 0)
    {
        batch.positions = mesh->GetVertexBegin();
        batch.normals = mesh->GetNormalBegin();
        batch.indices = mesh->GetSubMeshBuffer16(0);
        batch.indexCount = mesh->GetSubMeshIndexCountInBuffer(0);
        vertexCount = mesh->GetVertexCount();
        topology = mesh->GetSubMesh(0).topology;
        bool usable = !batch.positions.IsNull() && batch.indices != nullptr
            && mesh->ValidateVertexCount(vertexCount, batch.indices, batch.indexCount);
        if (usable && m_InterpolateTriangles && !m_Systematic)
        {
            if (topology == kPrimitiveTriangles)
                usable = batch.indexCount >= 3;
            else if (topology == kPrimitiveTriangleStrip)
                usable = batch.indexCount >= 3 && StripHasTriangle(batch.indices, batch.indexCount);
        }
        if (!usable)
            vertexCount = 0;
    }

    if (vertexCount == 0)
    {
        batch.normals = StrideIterator<Vector3f>();
        for (unsigned i = static_cast<unsigned>(firstIndex); i < particles.size(); ++i)
        {
            InitParticleEnergy(gMeshEmitterRand, particles[i], batch.deltaTime);
            SetupParticle(batch, Vector3f(0, 0, 0), Vector3f(0, 0, 0), particles[i]);
            m_Info.aabb.Encapsulate(particles[i].position);
        }
        return;
    }

    for (unsigned i = static_cast<unsigned>(firstIndex); i < particles.size(); ++i)
    {
        Particle& particle = particles[i];
        if (m_Systematic)
        {
            if (m_VertexIndex < 0 || static_cast<unsigned>(m_VertexIndex) >= vertexCount)
                m_VertexIndex = 0;
            SetupParticleAtVertex(batch, static_cast<unsigned>(m_VertexIndex), particle);
            m_VertexIndex = static_cast<unsigned>(m_VertexIndex + 1) >= vertexCount ? 0 : m_VertexIndex + 1;
        }
        else if (m_InterpolateTriangles)
        {
            if (topology == kPrimitiveTriangles)
                SetupParticleTri(batch, particle);
            else if (topology == kPrimitiveTriangleStrip)
                SetupParticleStrip(batch, particle);
            // Other topologies leave the particle all zero; the animator removes it.
        }
        else
            SetupParticleAtVertex(batch,
                static_cast<unsigned>(RangedRandom(gMeshEmitterRand, 0, static_cast<int>(vertexCount))), particle);
        m_Info.aabb.Encapsulate(particle.position);
    }
}

void MeshParticleEmitter::SetupParticleAtVertex(const Batch& batch, unsigned vertexIndex, Particle& particle)
{
    const Vector3f normal = batch.normals.IsNull() ? Vector3f(0, 0, 0) : batch.normals[static_cast<int>(vertexIndex)];
    InitParticleEnergy(gMeshEmitterRand, particle, batch.deltaTime);
    SetupParticle(batch, batch.positions[static_cast<int>(vertexIndex)], normal, particle);
}

void MeshParticleEmitter::SetupParticleTri(const Batch& batch, Particle& particle)
{
    InitParticleEnergy(gMeshEmitterRand, particle, batch.deltaTime);
    const unsigned triangle
        = static_cast<unsigned>(RangedRandom(gMeshEmitterRand, 0, static_cast<int>(batch.indexCount / 3)));
    SetupInterpolated(
        batch, batch.indices[triangle * 3], batch.indices[triangle * 3 + 1], batch.indices[triangle * 3 + 2], particle);
}

void MeshParticleEmitter::SetupParticleStrip(const Batch& batch, Particle& particle)
{
    InitParticleEnergy(gMeshEmitterRand, particle, batch.deltaTime);
    const int indexCount = static_cast<int>(batch.indexCount);
    // The strip holds a non-degenerate triangle (checked before), so a draw finds one in time.
    unsigned last = static_cast<unsigned>(RangedRandom(gMeshEmitterRand, 2, indexCount));
    if (IsDegenerate(batch.indices, last))
    {
        for (;;)
        {
            last = static_cast<unsigned>(RangedRandom(gMeshEmitterRand, 2, indexCount));
            while (last < batch.indexCount && IsDegenerate(batch.indices, last))
                ++last;
            if (last < batch.indexCount)
                break;
        }
    }
    SetupInterpolated(batch, batch.indices[last - 2], batch.indices[last - 1], batch.indices[last], particle);
}

void MeshParticleEmitter::SetupInterpolated(const Batch& batch, unsigned a, unsigned b, unsigned c, Particle& particle)
{
    const Vector3f weights = RandomBarycentricCoord(gMeshEmitterRand);
    const Vector3f point = batch.positions[static_cast<int>(a)] * weights.x
        + batch.positions[static_cast<int>(b)] * weights.y + batch.positions[static_cast<int>(c)] * weights.z;
    Vector3f normal(0, 0, 0);
    if (!batch.normals.IsNull())
        normal = batch.normals[static_cast<int>(a)] * weights.x + batch.normals[static_cast<int>(b)] * weights.y
            + batch.normals[static_cast<int>(c)] * weights.z;
    SetupParticle(batch, point, normal, particle);
}

void MeshParticleEmitter::SetupParticle(
    const Batch& batch, const Vector3f& vertex, const Vector3f& normal, Particle& particle)
{
    Rand& rand = gMeshEmitterRand;
    particle.position = m_PrevEmitterPos + batch.velocityOffset * RangedRandom(rand, 0.0f, batch.deltaTime)
        + (m_EmitterPos - m_PrevEmitterPos) * rand.GetFloat();
    const Vector3f offset = batch.scaleMatrix.MultiplyPoint3(vertex);
    particle.position += batch.localRotation.MultiplyVector3(offset);

    const Vector3f surfaceNormal = NormalizeFast(batch.normalMatrix.MultiplyVector3(normal));
    Vector3f velocity
        = batch.velocityOffset + surfaceNormal * RangedRandom(rand, m_MinNormalVelocity, m_MaxNormalVelocity);
    velocity += batch.localRotation.MultiplyVector3(RandomPointInsideEllipsoid(rand, rndVelocity));
    particle.velocity = velocity;
    SetupParticleAppearance(rand, particle);
}
