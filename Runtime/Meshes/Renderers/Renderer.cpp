#include "Runtime/Meshes/Renderers/Renderer.h"

#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Renderers/RendererAnimationBinding.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

namespace
{
// The bit a game object's supported-message mask has while a script handles "OnWillRenderObject".
const uint32_t kSupportsWillRenderObject = 1 << 4;
const int kIdentityTransformHideFlags = 61;

// Renderers waiting for UpdateRenderer: queued since the last pass, and queued during a camera's
// partial pass (handled at the next full one).
List<RendererListNode> s_PendingRenderers;
List<RendererListNode> s_DeferredRenderers;
Velto::Transform* s_IdentityTransform = nullptr;

void OnRendererTransformChanged(void* receiver, int, MessageData& data)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->TransformChanged(data.GetData<int>());
}

void OnRendererLayersChanged(void* receiver, int, MessageData&)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->LayerMaskChanged();
}

void CreateRendererIdentityTransform()
{
    if (s_IdentityTransform != nullptr)
        return;
    Velto::GameObject& gameObject
        = Velto::CreateGameObjectWithHideFlags("", true, kIdentityTransformHideFlags, "Transform", nullptr);
    s_IdentityTransform = gameObject.QueryComponentTransform();
}

// Moves every node of source behind the last one of destination.
void AppendRendererList(List<RendererListNode>& destination, List<RendererListNode>& source)
{
    while (!source.empty())
        destination.push_back(source.front());
}
} // namespace

void RegisterClass_Renderer()
{
    Object::RegisterInitializeClassCallback(kClassIDRenderer, &Renderer::RegisterClass, &Renderer::InitializeClass,
        &Renderer::PostInitializeClass, &Renderer::CleanupClass);
}

void Renderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDRenderer, kTransformChanged, &OnRendererTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDRenderer, kLayerChanged, &OnRendererLayersChanged, MessageIdentifier::kNoParameter);
    InitializeRendererAnimationBindingInterface();
}

void Renderer::PostInitializeClass()
{
    // Game objects can be made once the message handlers exist, which the engine's graphics
    // start-up sets up after the classes' post-initialisation.
    GlobalCallbacks::Get().engineGraphicsInitialized.Register(&CreateRendererIdentityTransform);
}

void Renderer::CleanupClass()
{
    GlobalCallbacks::Get().engineGraphicsInitialized.Unregister(&CreateRendererIdentityTransform);
    s_IdentityTransform = nullptr;
    CleanupRendererAnimationBindingInterface();
}

Velto::Transform* Renderer::GetIdentityTransform()
{
    return s_IdentityTransform;
}

Renderer::Renderer(RendererType type, MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , BaseRenderer(type)
    , m_SceneHandle(-1)
    , m_Materials(label)
    , m_SubsetIndices(label)
    , m_StaticBatchRoot()
    , m_LODGroup(nullptr)
    , m_UpdateNode(this)
    , m_Enabled(true)
    , m_Visible(true)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayerValue(0)
{
    m_UseLightProbes = 1;
    m_ReflectionProbeUsage = 1;
}

Renderer::~Renderer()
{
    // Normally gone by the main-thread clean-up; an object deleted without it must still leave
    // nothing pointing at it.
    if (m_SceneHandle != -1)
        Velto::GetRendererScene().RemoveRenderer(m_SceneHandle);
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    ClearCustomProperties();
    m_UpdateNode.RemoveFromList();
}

// ---- lifecycle ----

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0)
        SetVisible(m_Visible);
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0)
    {
        TagManager* tags = GetTagManagerPtr();
        m_SortingLayerValue
            = static_cast<int16_t>(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(m_SortingLayerID) : 0);
    }
    UpdateManagerState(IsActive());
    SetupSortingOverride();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    HealSubsetIndices();
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

void Renderer::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    UpdateManagerState(false);
}

void Renderer::MainThreadCleanup()
{
    UpdateManagerState(false);
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
    m_LODGroup = nullptr;
    // The scene must never hold a renderer that is gone.
    RemoveFromScene();
    ClearCustomProperties();
    Super::MainThreadCleanup();
}

// ---- render face ----

void Renderer::RendererBecameVisible()
{
    m_IsVisibleInScene = true;
    InvokeEvent(kRendererBecameVisible);
    MessageData data;
    SendMessageAny(kBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    m_IsVisibleInScene = false;
    MessageData data;
    SendMessageAny(kBecameInvisible, data);
    InvokeEvent(kRendererBecameInvisible);
}

int Renderer::GetLayer() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

PPtr<Velto::Material> Renderer::GetMaterial(int index) const
{
    if (index < 0 || index >= GetMaterialCount())
        return PPtr<Velto::Material>();
    return m_Materials[index];
}

int Renderer::GetSubsetIndex(int materialIndex) const
{
    // Sub-set values come from files: an index past the list names its own sub-mesh.
    if (materialIndex >= 0 && static_cast<uint32_t>(materialIndex) < m_SubsetIndices.size())
        return static_cast<int>(m_SubsetIndices[materialIndex]);
    return materialIndex;
}

void Renderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        Velto::Transform* transform = GetTransform();
        if (transform != nullptr)
            m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
        {
            m_TransformInfo.worldMatrix = Matrix4x4f::identity;
            m_TransformInfo.transformType = 0;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// ---- scene membership ----

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool belongs = m_Enabled && m_Visible && IsActive();
    if (belongs == IsInScene())
        return;
    if (!belongs)
    {
        RemoveFromScene();
        UpdateManagerState(false);
        InvokeEvent(kRendererBecameInvisible);
        return;
    }
    UpdateManagerState(true);
}

void Renderer::AddToScene()
{
    if (m_SceneHandle != -1)
        return;
    m_SceneHandle = Velto::GetRendererScene().AddRenderer(this);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    const bool wasVisible = IsVisibleInScene();
    Velto::GetRendererScene().RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::UpdateRenderer()
{
    if (m_Enabled && m_Visible && IsActive())
    {
        AddToScene();
        UpdateSceneHandle();
    }
    else
        RemoveFromScene();
}

void Renderer::UpdateSceneHandle()
{
    if (m_SceneHandle == -1)
        return;
    Velto::RendererScene& scene = Velto::GetRendererScene();
    GetWorldAABB(scene.GetRendererAABB(m_SceneHandle));
    SceneNode& node = scene.GetRendererNode(m_SceneHandle);
    node.boundsDirty = false;
    Velto::GameObject* gameObject = GetGameObjectPtr();
    node.wantsWillRenderCallback
        = gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportsWillRenderObject) != 0;
    scene.SetRendererLayer(m_SceneHandle, GetLayer());
    UpdateLODGroup();
}

void Renderer::UpdateLODGroup()
{
    if (m_SceneHandle == -1)
        return;
    unsigned index = 0;
    unsigned mask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(this, &index, &mask);
    SceneNode& node = Velto::GetRendererScene().GetRendererNode(m_SceneHandle);
    node.lodManagerIndex = 0;
    node.lodGroupIndex = static_cast<uint16_t>(index);
    node.lodLevelMask = mask;
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    if (m_SceneHandle == -1)
        return;
    Velto::GetRendererScene().GetRendererNode(m_SceneHandle).wantsWillRenderCallback
        = (static_cast<uint32_t>(mask) & kSupportsWillRenderObject) != 0;
}

void Renderer::LayerMaskChanged()
{
    if (m_SceneHandle != -1)
        Velto::GetRendererScene().SetRendererLayer(m_SceneHandle, GetLayer());
}

void Renderer::TransformChanged(int)
{
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::BoundsChanged()
{
    m_BoundsDirty = true;
    if (m_SceneHandle != -1)
        Velto::GetRendererScene().SetDirtyBounds(m_SceneHandle);
}

// ---- update lists ----

void Renderer::UpdateManagerState(bool needsUpdate)
{
    if (!needsUpdate)
    {
        m_UpdateNode.RemoveFromList();
        return;
    }
    if (!m_UpdateNode.IsInList())
        s_PendingRenderers.push_front(m_UpdateNode);
}

void Renderer::UpdateAllRenderersInternal(bool full)
{
    if (full)
        AppendRendererList(s_PendingRenderers, s_DeferredRenderers);
    // Each walk takes the list as it stands: a renderer queueing itself again lands in a fresh
    // list, kept for the next full pass.
    List<RendererListNode> walking;
    walking.swap(s_PendingRenderers);
    while (!walking.empty())
    {
        RendererListNode& node = walking.front();
        node.RemoveFromList();
        node->UpdateRenderer();
    }
    AppendRendererList(s_DeferredRenderers, s_PendingRenderers);
}

// ---- materials ----

void Renderer::SetMaterial(PPtr<Velto::Material> material, int index)
{
    if (index < 0)
    {
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, GetInstanceID(), "Material index %d is negative.", index);
        return;
    }
    if (index >= GetMaterialCount())
        SetMaterialCount(index + 1);
    m_Materials[index] = material;
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    m_Materials.resize_initialized(count, PPtr<Velto::Material>());
    HealSubsetIndices();
    BoundsChanged();
}

void Renderer::HealSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const uint32_t oldSize = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    for (uint32_t slot = oldSize; slot < m_SubsetIndices.size(); ++slot)
        m_SubsetIndices[slot] = slot;
    BoundsChanged();
}

void Renderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (uint32_t slot = 0; slot < m_SubsetIndices.size(); ++slot)
            m_SubsetIndices[slot] = slot;
    }
    if (materialIndex >= 0 && static_cast<uint32_t>(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[materialIndex] = static_cast<uint32_t>(subsetIndex);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    BoundsChanged();
}

Velto::Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode)
{
    Velto::Material* material = index >= 0 && index < GetMaterialCount() ? m_Materials[index].Resolve() : nullptr;
    Velto::Material* instance = Velto::Material::GetInstantiatedMaterial(material, this, allowInEditMode);
    if (instance != material && index >= 0)
    {
        if (index >= GetMaterialCount())
            SetMaterialCount(index + 1);
        m_Materials[index] = PPtr<Velto::Material>(instance);
    }
    return instance;
}

// ---- sorting ----

void Renderer::SetupSortingOverride()
{
    const uint32_t layer = static_cast<uint16_t>(m_SortingLayerValue + kSortingHalfBias);
    const uint32_t order = static_cast<uint16_t>(m_SortingOrder + kSortingHalfBias);
    m_SortingKey = (layer << 16) | order;
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    SetupSortingOverride();
}

void Renderer::SetSortingLayerID(int id)
{
    if (id == m_SortingLayerID)
        return;
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(id))
    {
        ErrorString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in "
                    "the list).");
        return;
    }
    m_SortingLayerID = id;
    m_SortingLayerValue = static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(id));
    SetupSortingOverride();
}

void Renderer::SetSortingLayerName(const char* name)
{
    TagManager* tags = GetTagManagerPtr();
    SetSortingLayerID(tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(name) : 0);
}

VeltoStr Renderer::GetSortingLayerName() const
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(m_SortingLayerID) : VeltoStr();
}

// ---- lightmaps ----

void Renderer::SetLightmapIndexInt(int index, LightmapType type)
{
    SetLightmapIndexIntNoDirty(index, type);
}

void Renderer::SetLightmapST(const Vector4f& scaleOffset, LightmapType type)
{
    const Vector4f& stored = m_LightmapST[type];
    if (stored.x == scaleOffset.x && stored.y == scaleOffset.y && stored.z == scaleOffset.z
        && stored.w == scaleOffset.w)
        return;
    if (IsPartOfStaticBatch())
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
            "The renderer %s is a part of a static batch. Setting the lightmap scale and offset will not affect the "
            "rendering. The scale and offset is already burnt into the lightmapping UVs in the static batch.",
            GetName());
    SetLightmapSTNoDirty(scaleOffset, type);
}

// ---- custom properties ----

ShaderPropertySheet& Renderer::GetCustomPropertiesRememberToUpdateHash()
{
    ShaderPropertySheet* sheet = m_CustomProperties;
    if (sheet != nullptr && sheet->GetRefCount() == 1)
        return *sheet;
    ShaderPropertySheet* own = sheet != nullptr
        ? VELTO_NEW(ShaderPropertySheet, GetMemoryLabel())(GetMemoryLabel(), *sheet)
        : VELTO_NEW(ShaderPropertySheet, GetMemoryLabel())(GetMemoryLabel());
    SetCustomProperties(own);
    // SetCustomProperties took its own reference; the creation's one goes.
    own->Release();
    return *own;
}

void Renderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& properties)
{
    if (m_CustomProperties != nullptr && m_CustomProperties->GetHash() == properties.GetHash())
        return;
    GetCustomPropertiesRememberToUpdateHash().CopyFrom(properties);
}

void Renderer::ClearCustomProperties()
{
    SetCustomProperties(nullptr);
}

// ---- transform ----

Velto::Transform* Renderer::GetTransform() const
{
    if (IsPartOfStaticBatch())
    {
        Velto::Transform* root = m_StaticBatchRoot.Resolve();
        return root != nullptr ? root : s_IdentityTransform;
    }
    Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

Matrix4x4f Renderer::GetLocalToWorldMatrix() const
{
    Velto::Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
}

Matrix4x4f Renderer::GetWorldToLocalMatrix() const
{
    Velto::Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}
