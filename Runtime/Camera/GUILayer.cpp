#include "Runtime/Camera/GUILayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/ScreenManager.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

IMPLEMENT_OBJECT_CLASS(GUILayer)

namespace
{
// An element by instance ID, with the object the ID last resolved to, that object as an element,
// and the id map's erase count then: every camera of a frame resolves every element, and while no
// object has left the map an object found is still the one at its ID.
struct ElementEntry
{
    Object* object = nullptr;
    GUIElement* element = nullptr;
    uint32_t resolvedAtEraseCount = 0;
};

struct GUIElementSet
{
    std::map<int, ElementEntry> elements;
    std::vector<std::pair<bool, int>> pending;
};

GUIElementSet& ElementSet()
{
    static GUIElementSet s_Set;
    return s_Set;
}

float LocalZ(GUIElement& element)
{
    Velto::GameObject* gameObject = element.GetGameObjectPtr();
    Velto::Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

// Null once the ID's object is gone; the cast is made again only when the ID names another object.
// An ID that named nothing is looked up each time, since an object may have come to it since.
GUIElement* ResolveElement(int instanceID, ElementEntry& entry)
{
    const uint32_t erases = GetInstanceIDMapEraseCount();
    if (entry.object != nullptr && entry.resolvedAtEraseCount == erases)
        return entry.element;
    entry.resolvedAtEraseCount = erases;
    Object* object = Object::IDToPointer(instanceID);
    if (object != entry.object)
    {
        entry.object = object;
        entry.element = dynamic_cast<GUIElement*>(object);
    }
    return entry.element;
}

unsigned LayerBit(GUIElement& element)
{
    Velto::GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr ? 1u << gameObject->GetLayer() : 0u;
}

Camera* CameraOf(const GUILayer& layer)
{
    Velto::GameObject* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentImplementation(kClassIDCamera))
                                 : nullptr;
}
} // namespace

void RegisterClass_GUILayer()
{
    Object::RegisterInitializeClassCallback(
        kClassIDGUILayer, &GUILayer::RegisterClass, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass);
}

void GUILayer::InitializeClass()
{
    Camera::RoadHooks hooks = Camera::GetRoadHooks();
    hooks.renderGUILayer = &RenderCameraGUILayer;
    Camera::SetRoadHooks(hooks);
}

void GUILayer::CleanupClass()
{
    Camera::RoadHooks hooks = Camera::GetRoadHooks();
    hooks.renderGUILayer = nullptr;
    Camera::SetRoadHooks(hooks);
    ElementSet().elements.clear();
    ElementSet().pending.clear();
}

GUILayer::GUILayer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GUILayer::QueueElementChange(GUIElement* element, bool add)
{
    ElementSet().pending.push_back(std::make_pair(add, element->GetInstanceID()));
}

void GUILayer::ApplyPendingElementChanges()
{
    GUIElementSet& set = ElementSet();
    for (const std::pair<bool, int>& change : set.pending)
    {
        if (change.first)
            set.elements.emplace(change.second, ElementEntry());
        else
            set.elements.erase(change.second);
    }
    set.pending.clear();
}

int GUILayer::GetElementCount()
{
    return static_cast<int>(ElementSet().elements.size());
}

void GUILayer::RenderGUILayer()
{
    ApplyPendingElementChanges();
    GUIElementSet& set = ElementSet();
    if (set.elements.empty())
        return;
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return;
    // Only the elements on the camera's layers are sorted: with many cameras each seeing a few
    // elements, sorting them all for every camera is most of the work.
    const unsigned mask = camera->GetCullingMask();
    dynamic_array<GUIElement*> sorted(kMemTempAlloc);
    for (std::pair<const int, ElementEntry>& entry : set.elements)
        if (GUIElement* element = ResolveElement(entry.first, entry.second))
            if ((LayerBit(*element) & mask) != 0)
                sorted.push_back(element);
    // The sort takes a buffer of its own: a camera with one element needs none.
    if (sorted.size() > 1)
        std::stable_sort(
            sorted.begin(), sorted.end(), [](GUIElement* a, GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    const Rectf cameraRect = camera->GetCameraRect(true);
    GfxDevice& device = GetGfxDevice();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : sorted)
        element->RenderGUIElement(cameraRect);
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    if (v.x < 0.0f || v.x >= 1.0f || v.y < 0.0f || v.y >= 1.0f)
        return nullptr;
    // The screen's size; a player without a screen (tests, tools) takes the camera's target.
    ScreenManager* screen = GetScreenManagerPtr();
    const Rectf target = camera->GetTargetRect();
    const Vector2f point(v.x * (screen != nullptr ? screen->GetWidth() : target.width),
        v.y * (screen != nullptr ? screen->GetHeight() : target.height));
    const Rectf cameraRect = camera->GetCameraRect(true);
    const unsigned mask = camera->GetCullingMask() & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (std::pair<const int, ElementEntry>& entry : ElementSet().elements)
    {
        GUIElement* element = ResolveElement(entry.first, entry.second);
        if (element == nullptr || (LayerBit(*element) & mask) == 0 || !element->HitTest(point, cameraRect))
            continue;
        const float z = LocalZ(*element);
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera)
{
    Velto::GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    GUILayer* layer = static_cast<GUILayer*>(gameObject->QueryComponentImplementation(kClassIDGUILayer));
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}
