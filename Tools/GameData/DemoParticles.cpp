#include "Tools/GameData/DemoParticles.h"

#include "Tools/GameData/BuiltinResourceFiles.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/DemoParticleSystems.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredComponent.h"
#include "Tools/DataWriter/StoredMaterial.h"
#include "Tools/DataWriter/StoredParticleSystemRenderer.h"

// The system's transfer is instantiated here, so the classes its references name are complete.
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

namespace
{
// Each particle object takes its identifier and the next three (transform, system, renderer).
const long long kRedParticleObject = 700000;
const long long kRedParticleMaterial = 700004;
const long long kStreamObject = 700010;
const long long kStreamMaterial = 700014;
// The showcase's stream starts on the ground left of its shapes, clear of the moving capsule, and
// rises along the emitter's z axis, turned a quarter about x to point up.
const float kStreamPosition[3] = { -6.5f, 0.0f, -1.0f };
const float kStreamRotation[4] = { -0.70710678f, 0.0f, 0.0f, 0.70710678f };
const float kNoRotation[4] = { 0.0f, 0.0f, 0.0f, 1.0f };

void AddParticleObject(SerializedFileWriter& scene, long long id, const char* name, const float position[3],
    const float rotation[4], void (*setUp)(ParticleSystem&), long long material)
{
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, id + 1)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDParticleSystem), StoredReference(0, id + 2)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDParticleSystemRenderer), StoredReference(0, id + 3)));
    gameObject.m_Name = name;
    scene.AddObject(id, kClassIDGameObject, gameObject, "GameObject");

    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, id);
    std::copy(position, position + 3, transform.m_LocalPosition);
    std::copy(rotation, rotation + 4, transform.m_LocalRotation);
    scene.AddObject(id + 1, kClassIDTransform, transform, "Transform");

    ParticleSystem* system = static_cast<ParticleSystem*>(
        Object::Produce(kClassIDParticleSystem, 0, kMemBaseObject, kCreateObjectDefault));
    setUp(*system);
    StoredComponent<ParticleSystem> stored;
    stored.m_GameObject = StoredReference(0, id);
    stored.component = system;
    scene.AddObject(id + 2, kClassIDParticleSystem, stored, "ParticleSystem");
    DestroySingleObject(system);

    StoredParticleSystemRenderer renderer;
    renderer.m_GameObject = StoredReference(0, id);
    renderer.m_Materials.push_back(StoredReference(0, material));
    scene.AddObject(id + 3, kClassIDParticleSystemRenderer, renderer, "ParticleSystemRenderer");
}
} // namespace

namespace
{
void AddVertexColourParticle(SerializedFileWriter& scene, void (*setUp)(ParticleSystem&))
{
    // Drawn in its vertex colour, so the particle shows its start colour exactly.
    StoredMaterial material;
    material.m_Name = "Particles";
    material.m_Shader
        = StoredReference(scene.FindOrAddExternal(kDefaultResourcesRequestPath), kVertexColorShaderFileID);
    scene.AddObject(kRedParticleMaterial, kClassIDMaterial, material, "Material");
    AddParticleObject(
        scene, kRedParticleObject, "Particles", kRedParticlePosition, kNoRotation, setUp, kRedParticleMaterial);
}
} // namespace

void AddRestingRedParticle(SerializedFileWriter& scene)
{
    AddVertexColourParticle(scene, &DemoParticleSystems::SetUpRestingRedParticle);
}

void AddParticleModulesBox(SerializedFileWriter& scene)
{
    AddVertexColourParticle(scene, &DemoParticleSystems::SetUpModulesBox);
}

void AddShowcaseStream(SerializedFileWriter& scene)
{
    StoredMaterial material;
    material.m_Name = "Stream";
    material.m_Shader = StoredReference(scene.FindOrAddExternal(kBuiltinExtraRequestPath),
        BuiltinExtraResources::FindShaderFileID("Particles/Alpha Blended"));
    StoredTexEnv soft;
    soft.m_Texture = StoredReference(scene.FindOrAddExternal(kDefaultResourcesRequestPath), kSoftParticleTextureFileID);
    material.m_SavedProperties.m_TexEnvs.push_back(std::make_pair(StoredPropertyName("_MainTex"), soft));
    scene.AddObject(kStreamMaterial, kClassIDMaterial, material, "Material");
    AddParticleObject(scene, kStreamObject, "Stream", kStreamPosition, kStreamRotation,
        &DemoParticleSystems::SetUpRisingStream, kStreamMaterial);
}
