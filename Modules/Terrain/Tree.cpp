#include "Modules/Terrain/Tree.h"

#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Modules/Terrain/TreeInstanceRenderers.h"
#include "Modules/Terrain/TreeWindForce.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(Tree)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace
{
void OnTreeWillRenderObject(void* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}

Renderer* RendererOfTree(const Tree& tree)
{
    Velto::GameObject* gameObject = tree.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Renderer*>(gameObject->QueryComponentImplementation(kClassIDRenderer))
                                 : nullptr;
}
} // namespace

SpeedTreeWindAsset* SpeedTreeWindAssetReference::Resolve() const
{
    Object* object = InstanceIDToObject(m_InstanceID);
    return object != nullptr && object->GetClassID() == kClassIDSpeedTreeWindAsset
        ? static_cast<SpeedTreeWindAsset*>(object)
        : nullptr;
}

void RegisterClass_Tree()
{
    Object::RegisterInitializeClassCallback(
        kClassIDTree, &Tree::RegisterClass, &Tree::InitializeClass, nullptr, &Tree::CleanupClass);
}

Tree::Tree(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_LastWindUpdateTime(-1.0f)
    , m_LocalWind(nullptr)
{
}

Tree::~Tree() = default;

void Tree::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDTree, kOnWillRenderObject, &OnTreeWillRenderObject, MessageIdentifier::kNoParameter);
}

void Tree::WillDestroyComponent()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        if (MeshRenderer* renderer
            = static_cast<MeshRenderer*>(gameObject->QueryComponentExactTypeImplementation(kClassIDMeshRenderer)))
        {
            renderer->ClearCustomProperties();
            renderer->SetBatchingDisabled(false);
        }
    }
    if (m_LocalWind != nullptr)
        if (SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr())
            manager->DeleteLocalWind(m_LocalWind);
    m_LocalWind = nullptr;
}

namespace
{
// The tree of a renderer's game object when it uses the same wind asset.
Tree* TreeWithAsset(const Renderer& renderer, const SpeedTreeWindAsset& asset)
{
    Velto::GameObject* gameObject = renderer.GetGameObjectPtr();
    Tree* tree
        = gameObject != nullptr ? static_cast<Tree*>(gameObject->QueryComponentImplementation(kClassIDTree)) : nullptr;
    return tree != nullptr && tree->GetSpeedTreeWindAsset().Resolve() == &asset ? tree : nullptr;
}

// Calls f for every renderer the LOD group lists.
template<typename F>
void ForEachLODRenderer(const LODGroup* group, F f)
{
    if (group == nullptr)
        return;
    for (int level = 0; level < group->GetLODCount(); ++level)
        for (const LODGroup::LODRenderer& slot : group->GetLOD(level).renderers)
            if (Renderer* renderer = dynamic_pptr_cast<Renderer>(slot.renderer.ResolveObject()))
                f(*renderer);
}

// All LOD levels of a tree share one wind: that of the first mesh renderer of its LOD group whose
// tree uses the same asset.
Tree* WindOwner(Tree& tree, const Renderer& renderer, const SpeedTreeWindAsset& asset)
{
    Tree* owner = nullptr;
    ForEachLODRenderer(renderer.GetLODGroup(),
        [&](Renderer& level)
        {
            if (owner == nullptr && level.IsDerivedFrom(kClassIDMeshRenderer))
                owner = TreeWithAsset(level, asset);
        });
    return owner != nullptr ? owner : &tree;
}

AABB WindBounds(Renderer& renderer, const SpeedTreeWindAsset& asset)
{
    MinMaxAABB bounds;
    ForEachLODRenderer(renderer.GetLODGroup(),
        [&](Renderer& level)
        {
            if (TreeWithAsset(level, asset) == nullptr)
                return;
            AABB world;
            level.GetWorldAABB(world);
            bounds.Encapsulate(world);
        });
    AABB result;
    if (bounds.IsValid())
        result = AABB(bounds);
    else
        renderer.GetWorldAABB(result);
    return result;
}
} // namespace

bool Tree::ComputeSpeedTreeWindProperties(SpeedTreeWindAsset& asset)
{
    Renderer* renderer = RendererOfTree(*this);
    SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr();
    if (renderer == nullptr || manager == nullptr)
        return false;
    const bool billboard = renderer->IsDerivedFrom(kClassIDBillboardRenderer);
    const Velto::Material* first
        = renderer->GetMaterialCount() > 0 ? static_cast<Velto::Material*>(renderer->GetMaterial(0)) : nullptr;
    if (!MaterialWantsTreeWind(first))
    {
        m_LastWindUpdateTime = -1.0f;
        renderer->ClearCustomProperties();
        return false;
    }
    Tree* owner = WindOwner(*this, *renderer, asset);
    Renderer* ownerRenderer = RendererOfTree(*owner);
    if (ownerRenderer == nullptr)
        return false;
    const TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
    if (now != owner->m_LastWindUpdateTime)
    {
        const AABB bounds = WindBounds(*renderer, asset);
        const bool globalOnly = owner == this && billboard;
        const SpeedTreeWind* wind = manager->TickWind(owner->m_WindTimes, owner->m_LocalWind, bounds, &asset);
        ShaderPropertySheet& sheet = ownerRenderer->GetCustomPropertiesRememberToUpdateHash();
        manager->PrepareWindProperties(sheet, globalOnly);
        manager->FillWindProperties(sheet, globalOnly, wind, owner->m_WindTimes);
        owner->m_LastWindUpdateTime = now;
    }
    const ShaderPropertySheet* shared = ownerRenderer->GetCustomProperties();
    if (shared == nullptr)
        return false;
    if (owner != this)
    {
        if (renderer->IsDerivedFrom(kClassIDMeshRenderer))
        {
            ShaderPropertySheet& own = renderer->GetCustomPropertiesRememberToUpdateHash();
            own.CopyFrom(*shared);
            own.ComputeHash();
        }
        else if (billboard)
            manager->FillGlobalWindOnlyPropertiesFrom(renderer->GetCustomPropertiesRememberToUpdateHash(), *shared);
    }
    // A global-only sheet carries no first clock: the billboard hands it over as its wind time.
    if (billboard)
        static_cast<BillboardRenderer*>(renderer)->SetWindTime(owner->m_WindTimes.m_Times[0]);
    static const RavidoDev::FastPropertyName s_WindEnabled("_WindEnabled");
    return RavidoDev::shaderprops::GetFloat(shared, nullptr, s_WindEnabled) == 1.0f;
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = RendererOfTree(*this);
    if (renderer == nullptr)
        return;
    bool windOn = false;
    if (SpeedTreeWindAsset* asset = m_SpeedTreeWindAsset.Resolve())
    {
        windOn = ComputeSpeedTreeWindProperties(*asset);
    }
    else
    {
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        Vector4f force = ComputeTreeWindForce(bounds);
        renderer->ClearCustomProperties();
        if (force != Vector4f(0.0f, 0.0f, 0.0f, 0.0f))
        {
            if (const Velto::Transform* transform = GetGameObject().QueryComponentTransform())
            {
                const Vector3f local = transform->InverseTransformDirection(Vector3f(force.x, force.y, force.z));
                force = Vector4f(local.x, local.y, local.z, force.w);
            }
        }
        ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash();
        static const RavidoDev::FastPropertyName s_Wind("_Wind");
        sheet.SetVector(s_Wind, force);
        sheet.ComputeHash();
    }
    if (renderer->IsDerivedFrom(kClassIDMeshRenderer))
        static_cast<MeshRenderer*>(renderer)->SetBatchingDisabled(windOn);
}
