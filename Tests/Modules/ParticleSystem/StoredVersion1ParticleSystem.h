#pragma once
// Class 198 as version 1 stored it, for the tests of the upgrades and the fuzz target's old-data
// seeds: a float start delay and no scaling mode, the inherited velocity a float of the initial
// module (no inherit-velocity module), the collision responses plain floats. The modules version 1
// did not change are stored in their current forms. Old files carry this form's type tree, so the
// loader reads them with the safe reader over it.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

// The classes the modules' references name, complete where their transfers are instantiated.
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cstddef>
#include <cstdint>

struct StoredVersion1InitialModule
{
    static const char* GetTypeString() { return "InitialModule"; }
    float inheritVelocity = 0.0f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

struct StoredVersion1CollisionModule
{
    static const char* GetTypeString() { return "CollisionModule"; }
    bool enabled = true;
    float dampen = 0.25f;
    float bounce = 0.3f;
    float energyLossOnCollision = 0.5f;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
};

struct StoredVersion1ParticleSystem
{
    DECLARE_SERIALIZE(ParticleSystem)
    float lengthInSec = 5.0f;
    float startDelay = 2.5f;
    float speed = 1.0f;
    std::uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = false;
    StoredVersion1InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    StoredVersion1CollisionModule collision;
    SubModule sub;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Align();
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(collision, "CollisionModule");
        transfer.Transfer(sub, "SubModule");
    }
};

// The fuzz target's version-1 seed: every module on, the old scalars away from their defaults (a
// start delay of 2.5 s, an inherited velocity of 0.3, a bounce of 0.3), which the reader converts.
inline void SetUpEveryModuleVersion1(StoredVersion1ParticleSystem& stored)
{
    stored.startDelay = 2.5f;
    stored.initial.inheritVelocity = 0.3f;
    stored.collision.bounce = 0.3f;
    stored.collision.enabled = true;
    ParticleSystemModule* modules[] = { &stored.shape, &stored.emission, &stored.size, &stored.rotation, &stored.color,
        &stored.uv, &stored.velocity, &stored.force, &stored.externalForces, &stored.clampVelocity, &stored.sizeBySpeed,
        &stored.rotationBySpeed, &stored.colorBySpeed, &stored.sub };
    for (ParticleSystemModule* module : modules)
        module->SetEnabled(true);
    stored.shape.type = kShapeBox;
    stored.velocity.y.SetScalar(-2.0f);
    stored.clampVelocity.magnitude.SetScalar(0.5f);
    stored.uv.tilesY = 4;
}

// The stored bytes of a version-1 value, little-endian as files hold them.
template<class Stored>
dynamic_array<std::uint8_t> WriteStoredVersion1(Stored& stored)
{
    dynamic_array<std::uint8_t> bytes;
    if (!WriteValueToVector(stored, &bytes, 0))
        bytes.clear();
    return bytes;
}

// Reads version-1 bytes into target through the safe reader over the version-1 type tree of
// Stored, the tree an old file's header carries. Arbitrary bytes end read, cut short or skipped.
template<class Stored, class Target>
void ReadStoredVersion1(Target& target, const std::uint8_t* data, std::size_t size)
{
    Stored layout;
    TypeTree tree;
    GenerateTypeTreeForValue(layout, "Base", &tree, 0);
    MemoryCacheReader memory(data, size);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(memory, 0, size);
    target.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
