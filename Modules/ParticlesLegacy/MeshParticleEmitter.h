#pragma once

#include "Modules/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh/StrideIterator.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Mesh;
class MeshFilter;

// Emits on the vertices or the surface of a mesh, pushing particles along the surface normal.
class MeshParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter)

public:
    MeshParticleEmitter(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetupParticles(ParticleArray& particles, const Vector3f& velocityOffset, const Matrix3x3f& localRotation,
        int firstIndex) override;

    // How a mesh filter's mesh reaches the mesh emitter on its game object.
    static void HandOverFromFilter(MeshFilter& filter, PPtr<Mesh> mesh, bool onlyWhenDifferent);

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }

    bool m_InterpolateTriangles;
    bool m_Systematic;
    float m_MinNormalVelocity;
    float m_MaxNormalVelocity;

private:
    // The frame's matrices and the mesh views one batch of particles shares.
    struct Batch
    {
        Vector3f velocityOffset;
        Matrix4x4f scaleMatrix;
        Matrix3x3f localRotation;
        Matrix3x3f normalMatrix;
        float deltaTime;
        StrideIterator<Vector3f> positions;
        StrideIterator<Vector3f> normals;
        const std::uint16_t* indices;
        unsigned indexCount;
    };
    void SetupParticle(const Batch& batch, const Vector3f& vertex, const Vector3f& normal, Particle& particle);
    void SetupParticleAtVertex(const Batch& batch, unsigned vertexIndex, Particle& particle);
    void SetupParticleTri(const Batch& batch, Particle& particle);
    void SetupParticleStrip(const Batch& batch, Particle& particle);
    void SetupInterpolated(const Batch& batch, unsigned a, unsigned b, unsigned c, Particle& particle);

    int m_VertexIndex;
    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshParticleEmitter();

template<class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}
