#include "Modules/Terrain/Tree.h"

#include "Modules/Terrain/TreeWindForce.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(Tree)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace
{
Tree::SpeedTreeWindFunction s_SpeedTreeWindFunction = nullptr;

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

Object* SpeedTreeWindAssetReference::Resolve() const
{
    Object* object = InstanceIDToObject(m_InstanceID);
    return object != nullptr && object->GetClassID() == kClassIDSpeedTreeWindAsset ? object : nullptr;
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

void Tree::SetSpeedTreeWindFunction(SpeedTreeWindFunction function)
{
    s_SpeedTreeWindFunction = function;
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
    // The wind code hands the local wind back to its pool; without it there is none.
    m_LocalWind = nullptr;
}

bool Tree::ComputeSpeedTreeWindProperties(Object& asset)
{
    Renderer* renderer = RendererOfTree(*this);
    if (renderer == nullptr)
        return false;
    if (s_SpeedTreeWindFunction != nullptr)
        return s_SpeedTreeWindFunction(*this, *renderer, asset);
    m_LastWindUpdateTime = -1.0f;
    renderer->ClearCustomProperties();
    return false;
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = RendererOfTree(*this);
    if (renderer == nullptr)
        return;
    bool windOn = false;
    if (Object* asset = m_SpeedTreeWindAsset.Resolve())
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
