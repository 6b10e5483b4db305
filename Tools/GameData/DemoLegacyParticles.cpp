#include "Tools/GameData/DemoLegacyParticles.h"

#include "Tools/GameData/BuiltinResourceFiles.h"

#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tools/DataWriter/DemoLegacyParticleComponents.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredComponent.h"
#include "Tools/DataWriter/StoredMaterial.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <algorithm>
#include <vector>

namespace
{
// The object takes its identifier and the next four (transform, emitter, animator, renderer).
const long long kLegacyParticlesObject = 710000;
const long long kLegacyParticlesMaterial = 710005;

// ParticleRenderer (class 26) as far as the scene sets it: its game object, whether it is on and
// its materials; the player reads the scene field by field, so the rest keeps its Reset values.
struct StoredLegacyParticleRenderer
{
    DECLARE_SERIALIZE(ParticleRenderer)
    StoredReference m_GameObject;
    bool m_Enabled = true;
    std::vector<StoredReference> m_Materials;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Materials, "m_Materials");
    }
};

template<class T>
void AddLiveComponent(SerializedFileWriter& scene, long long id, long long gameObject, void (*setUp)(T&))
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    setUp(*component);
    StoredComponent<T> stored;
    stored.m_GameObject = StoredReference(0, gameObject);
    stored.component = component;
    scene.AddObject(id, T::GetClassIDStatic(), stored, T::GetClassStringStatic());
    DestroySingleObject(component);
}

} // namespace

namespace
{

void AddLegacyParticleObject(SerializedFileWriter& scene, long long id, long long materialID,
    const StoredReference& shader, const char* name, const float position[3],
    void (*setUpEmitter)(EllipsoidParticleEmitter&), void (*setUpAnimator)(ParticleAnimator&))
{
    StoredGameObject gameObject;
    gameObject.m_Component.push_back(std::make_pair(static_cast<int>(kClassIDTransform), StoredReference(0, id + 1)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDEllipsoidParticleEmitter), StoredReference(0, id + 2)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDParticleAnimator), StoredReference(0, id + 3)));
    gameObject.m_Component.push_back(
        std::make_pair(static_cast<int>(kClassIDParticleRenderer), StoredReference(0, id + 4)));
    gameObject.m_Name = name;
    scene.AddObject(id, kClassIDGameObject, gameObject, "GameObject");

    StoredTransform transform;
    transform.m_GameObject = StoredReference(0, id);
    std::copy(position, position + 3, transform.m_LocalPosition);
    scene.AddObject(id + 1, kClassIDTransform, transform, "Transform");

    AddLiveComponent<EllipsoidParticleEmitter>(scene, id + 2, id, setUpEmitter);
    AddLiveComponent<ParticleAnimator>(scene, id + 3, id, setUpAnimator);

    StoredMaterial material;
    material.m_Name = name;
    material.m_Shader = shader;
    scene.AddObject(materialID, kClassIDMaterial, material, "Material");

    StoredLegacyParticleRenderer renderer;
    renderer.m_GameObject = StoredReference(0, id);
    renderer.m_Materials.push_back(StoredReference(0, materialID));
    scene.AddObject(id + 4, kClassIDParticleRenderer, renderer, "ParticleRenderer");
}
} // namespace

void AddLegacyParticles(SerializedFileWriter& scene)
{
    const float origin[3] = { 0.0f, 0.0f, 0.0f };
    const StoredReference vertexColor(scene.FindOrAddExternal(kDefaultResourcesRequestPath), kVertexColorShaderFileID);
    AddLegacyParticleObject(scene, kLegacyParticlesObject, kLegacyParticlesMaterial, vertexColor, "LegacyParticles",
        origin, &DemoLegacyParticleComponents::SetUpQuietEmitter,
        &DemoLegacyParticleComponents::SetUpColourKeepingAnimator);
}
