#include "Runtime/Camera/GUILayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/ScreenManager.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

IMPLEMENT_OBJECT_CLASS(GUILayer)

namespace
{
struct GUIElementSet
{
    std::set<int> elements;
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

GUIElement* ResolveElement(int instanceID)
{
    return dynamic_cast<GUIElement*>(Object::IDToPointer(instanceID));
}

unsigned LayerBit(GUIElement& element)
{
    Velto::GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr ? 1u << gameObject->GetLayer() : 0u;
}

Camera* CameraOf(const GUILayer& layer)
{
    Velto::GameObject* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->QueryComponentImplementation(kClassIDCamera))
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
            set.elements.insert(change.second);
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
    std::vector<GUIElement*> sorted;
    for (int id : set.elements)
        if (GUIElement* element = ResolveElement(id))
            if ((LayerBit(*element) & mask) != 0)
                sorted.push_back(element);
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
    for (int id : ElementSet().elements)
    {
        GUIElement* element = ResolveElement(id);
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
    GUILayer* layer = dynamic_cast<GUILayer*>(gameObject->QueryComponentImplementation(kClassIDGUILayer));
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}
