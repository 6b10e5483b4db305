#include "Modules/UI/Canvas.h"

#include "Modules/UI/CanvasManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <cmath>
#include <limits>

IMPLEMENT_OBJECT_CLASS(UI::Canvas)
IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)

namespace
{
const float kMinimumCanvasScale = 0.0001f;
const float kMinimumLoadedScaleFactor = 0.001f;
const float kDefaultSortingBucketSize = 0.1f;
const int kBucketSizeWithoutRect = 120;
// Hidden, not saved, not unloaded: the material lives for the rest of the run.
const int kDefaultUIMaterialHideFlags = 61;

void OnCanvasTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<UI::Canvas*>(receiver)->TransformChanged(data.GetData<int>());
}

void OnCanvasHierarchyChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<UI::Canvas*>(receiver)->CanvasHierarchyChanged();
}

// A device reset loses every dynamic buffer: each canvas rebuilds from scratch on next use.
void UnloadAllCanvasesFromGfxDevice()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDCanvas, canvases);
    for (Object* object : canvases)
        static_cast<UI::Canvas*>(object)->UnloadFromGfxDevice();
}

int TagManagerUniqueID(int id)
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr && tags->IsSortingLayerUniqueIDValid(id) ? id : 0;
}

int16_t TagManagerLayerValue(int id)
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(id)) : 0;
}

float ClampCanvasScale(float value)
{
    return value < kMinimumCanvasScale ? kMinimumCanvasScale : value;
}

Velto::Material* s_DefaultUIMaterial = nullptr;
} // namespace

void RegisterClass_Canvas()
{
    Object::RegisterInitializeClassCallback(
        kClassIDCanvas, &UI::Canvas::RegisterClass, &UI::Canvas::InitializeClass, nullptr, &UI::Canvas::CleanupClass);
}

namespace UI
{
void Canvas::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCanvas, kTransformChanged, &OnCanvasTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCanvas, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedMessage, 0);
    InitializeCanvasManager();
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&UnloadAllCanvasesFromGfxDevice);
}

void Canvas::CleanupClass()
{
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&UnloadAllCanvasesFromGfxDevice);
    CleanupCanvasManager();
}

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_RenderMode(kWorldSpace)
    , m_ProjectionMatrix(Matrix4x4f::identity)
    , m_ParentCanvas(nullptr)
    , m_NestedDepth(0.0f)
    , m_ScaleFactor(1.0f)
    , m_ReferencePixelsPerUnit(100.0f)
    , m_PixelPerfect(false)
    , m_OverridePixelPerfect(false)
    , m_ReceivesEvents(true)
    , m_PlaneDistance(100.0f)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_TargetDisplay(0)
    , m_OverrideSorting(false)
    , m_MeshBoundsDirty(true)
    , m_RectUpdatePending(false)
    , m_SortingBucketNormalizedSize(0.0f)
    , m_CachedSortingLayerValue(0)
{
    m_OwnMeshBounds.Init();
    m_CachedMeshBounds.Init();
}

Canvas::~Canvas()
{
    m_IntermediateUsers.UnlinkAll();
    UI::DestroyCanvasData(m_CanvasData);
}

void Canvas::MainThreadCleanup()
{
    UI::ClearCanvasData(m_CanvasData);
    if (GetPipeline().destroyBatches != nullptr)
        GetPipeline().destroyBatches(*this);
    m_IntermediateUsers.UnlinkAll();
    Super::MainThreadCleanup();
}

void Canvas::UnloadFromGfxDevice()
{
    if (GetPipeline().destroyBatches != nullptr)
        GetPipeline().destroyBatches(*this);
    SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
    if (IsAddedToManager() && (mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad)) != 0)
    {
        m_RectUpdatePending = true;
        SendDimensionsChanged();
    }
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) != 0)
        UpdateCachedSortingLayerValue();
}

void Canvas::AddToManager()
{
    GetCanvasManager().AddCanvas(*this);
    SendHierarchyChanged();
    UpdateCanvasInvMatrix();
    SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

void Canvas::RemoveFromManager()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(*this);
    }
    else
        m_ParentCanvas->RemoveNestedCanvas(*this);
    SendHierarchyChanged();
    m_ParentCanvas = nullptr;
    UI::DestroyCanvasData(m_CanvasData);
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_ScaleFactor >= kMinimumLoadedScaleFactor))
        m_ScaleFactor = kMinimumLoadedScaleFactor;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        std::vector<Canvas*>& nested = m_ParentCanvas->m_NestedCanvases;
        const bool listed = std::find(nested.begin(), nested.end(), this) != nested.end();
        if (listed && m_OverrideSorting)
        {
            m_ParentCanvas->RemoveNestedCanvas(*this);
            manager->AddCanvas(*this);
        }
        else if (!listed && !m_OverrideSorting)
        {
            m_ParentCanvas->AddNestedCanvas(*this);
            manager->RemoveCanvas(*this);
        }
    }
    if (manager != nullptr && GetRenderMode() == kScreenSpaceOverlay)
        manager->SortList();
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->QueryComponentExactTypeImplementation(kClassIDRectTransform) == nullptr)
        AddComponent(*gameObject, "RectTransform");
    SendHierarchyChanged();
    SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

Canvas::RenderMode Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kScreenSpaceCamera && root.GetCamera() == nullptr)
        return kScreenSpaceOverlay;
    return static_cast<RenderMode>(root.m_RenderMode);
}

void Canvas::SetRenderMode(RenderMode mode)
{
    Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == mode)
        return;
    root.m_RenderMode = mode;
    if (mode == kScreenSpaceOverlay)
    {
        TagManager* tags = GetTagManagerPtr();
        root.m_SortingLayerID = tags != nullptr ? tags->GetSortingLayerUniqueIDFromName("Default") : 0;
        root.UpdateCachedSortingLayerValue();
    }
    root.UpdateCanvasRectTransform(true);
}

Camera* Canvas::GetCamera() const
{
    return GetRootCanvas().m_Camera;
}

void Canvas::SetCamera(Camera* camera)
{
    GetRootCanvas().m_Camera = camera;
}

void Canvas::SetPlaneDistance(float distance)
{
    m_PlaneDistance = distance;
    if (m_ParentCanvas != nullptr)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortList();
    SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

void Canvas::SetPixelPerfect(bool pixelPerfect)
{
    if (m_PixelPerfect == pixelPerfect)
        return;
    m_PixelPerfect = pixelPerfect;
    SendDimensionsChanged();
}

int Canvas::GetSortingLayerID() const
{
    return GetOrderOverrideCanvas().m_SortingLayerID;
}

void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    id = TagManagerUniqueID(id);
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    UpdateCachedSortingLayerValue();
}

std::string Canvas::GetSortingLayerName() const
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? std::string(tags->GetSortingLayerNameFromUniqueID(m_SortingLayerID).c_str())
                           : std::string();
}

void Canvas::SetSortingLayerName(const std::string& name)
{
    TagManager* tags = GetTagManagerPtr();
    SetSortingLayerID(tags != nullptr ? tags->GetSortingLayerUniqueIDFromName(name.c_str()) : 0);
}

int Canvas::GetSortingOrder() const
{
    return GetOrderOverrideCanvas().m_SortingOrder;
}

void Canvas::SetSortingOrder(int order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = static_cast<int16_t>(order);
    if (GetRenderMode() != kScreenSpaceOverlay)
        return;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->SortList();
}

int Canvas::GetTargetDisplay() const
{
    return GetRootCanvas().m_TargetDisplay;
}

void Canvas::SetTargetDisplay(int display)
{
    if (GetRenderMode() != kScreenSpaceOverlay || m_ParentCanvas != nullptr)
        return;
    const int8_t value = static_cast<int8_t>(display);
    if (value != m_TargetDisplay)
        m_TargetDisplay = value;
}

float Canvas::GetScaleFactor() const
{
    return GetRootCanvas().m_ScaleFactor;
}

void Canvas::SetScaleFactor(float factor)
{
    Canvas& root = GetRootCanvas();
    factor = ClampCanvasScale(factor);
    if (std::isnan(factor) || factor == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = factor;
    root.UpdateCanvasRectTransform(true);
    root.SendDimensionsChanged();
}

float Canvas::GetReferencePixelsPerUnit() const
{
    return GetRootCanvas().m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    value = ClampCanvasScale(value);
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.SendDimensionsChanged();
}

float Canvas::GetSortingBucketNormalizedSize() const
{
    const float size = GetRootCanvas().m_SortingBucketNormalizedSize;
    return size == 0.0f ? kDefaultSortingBucketSize : size;
}

void Canvas::SetSortingBucketNormalizedSize(float size)
{
    // NaN would make every grid cell size undefined; it is not a size.
    if (m_ParentCanvas != nullptr || std::isnan(size))
        return;
    size = size < 0.0f ? 0.0f : (size > 1.0f ? 1.0f : size);
    if (size == m_SortingBucketNormalizedSize)
        return;
    m_SortingBucketNormalizedSize = size;
    SetDirtyFlags(kCanvasDataRebuildBatches | kCanvasDataRebuildOrder);
}

int Canvas::GetRenderOrder() const
{
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(*this) : 0;
}

void Canvas::UpdateCachedSortingLayerValue()
{
    m_CachedSortingLayerValue = TagManagerLayerValue(m_SortingLayerID);
}

int Canvas::CalculateMinBucketSize() const
{
    RectTransform* rect = GetRectTransformPtr();
    if (rect == nullptr)
        return kBucketSizeWithoutRect;
    const Vector2f& size = rect->GetSizeDelta();
    const double cell = static_cast<double>(std::max(size.x, size.y)) * GetSortingBucketNormalizedSize();
    // Loaded data may hold any float; a size outside the int range (or NaN) says nothing.
    if (!(cell > 0.0) || cell >= static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(cell);
}

Velto::Transform* Canvas::GetTransformPtr() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

RectTransform* Canvas::GetRectTransformPtr() const
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr
        ? static_cast<RectTransform*>(gameObject->QueryComponentExactTypeImplementation(kClassIDRectTransform))
        : nullptr;
}

void Canvas::SendDimensionsChanged()
{
    if (Velto::Transform* transform = GetTransformPtr())
    {
        MessageData data;
        transform->BroadcastMessageAny(kOnRectTransformDimensionsChange, data);
    }
}

void Canvas::SendHierarchyChanged()
{
    if (Velto::Transform* transform = GetTransformPtr())
    {
        MessageData data;
        transform->BroadcastMessageAny(kCanvasHierarchyChanged, data);
    }
}

Velto::Material* GetDefaultUIMaterial()
{
    if (s_DefaultUIMaterial != nullptr)
        return s_DefaultUIMaterial;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    if (shader == nullptr)
        shader = Shader::GetDefault();
    s_DefaultUIMaterial = Velto::Material::CreateMaterial(shader, kDefaultUIMaterialHideFlags);
    if (s_DefaultUIMaterial != nullptr)
        s_DefaultUIMaterial->SetName("Default UI Material");
    return s_DefaultUIMaterial;
}
} // namespace UI
