#pragma once

#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstddef>

class Matrix4x4f;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
class Mesh;
class MeshRenderer;
class SkinnedMeshRenderer;

enum ParticleSystemShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemiSphere = 2,
    kShapeHemiSphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeSingleSidedEdge = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeMax = 14
};

// Where on the emitter's shape particles start and which way they leave: one of the volumes,
// surfaces and outlines, or a mesh. Particles of a mesh shape without a usable mesh keep the
// initial module's values.
class ShapeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ShapeModule"; }
    ShapeModule()
        : ParticleSystemModule(true)
    {
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(mesh, "m_Mesh");
        transfer.Transfer(meshRenderer, "m_MeshRenderer");
        transfer.Transfer(skinnedMeshRenderer, "m_SkinnedMeshRenderer");
        transfer.Transfer(meshMaterialIndex, "m_MeshMaterialIndex");
        transfer.Transfer(meshNormalOffset, "m_MeshNormalOffset");
        transfer.Transfer(useMeshMaterialIndex, "m_UseMeshMaterialIndex");
        transfer.Transfer(useMeshColors, "m_UseMeshColors");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
        if (transfer.IsVersionSmallerOrEqual(1) && type == kShapeCone)
            randomDirection = true;
    }

    void CheckConsistency();
    void ResetSeed(const ParticleSystemReadOnlyState& readOnly);
    Rand& GetRandom() { return m_Random; }
    // Places particles fromIndex .. count - 1, just started by the initial module.
    void Start(const ParticleSystemReadOnlyState& readOnly, const ParticleSystemState& state,
        ParticleSystemParticles& particles, const Matrix4x4f& emitterMatrix, std::size_t fromIndex, float time,
        bool setAxis);
    // Replaces bounds by the shape's reach for particles travelling distances.x to distances.y.
    void CalculateProceduralBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, const Vector2f& distances) const;

    int type = kShapeCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    float arc = 360.0f;
    int placementMode = 0;
    PPtr<Mesh> mesh;
    PPtr<MeshRenderer> meshRenderer;
    PPtr<SkinnedMeshRenderer> skinnedMeshRenderer;
    int meshMaterialIndex = 0;
    float meshNormalOffset = 0.0f;
    bool useMeshMaterialIndex = false;
    bool useMeshColors = true;
    bool randomDirection = false;

private:
    Rand m_Random;
};
