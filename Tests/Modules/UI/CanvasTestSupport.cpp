#include "Tests/Modules/UI/CanvasTestSupport.h"

#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasPipeline.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/ScreenManager.h"

#include <algorithm>

PipelineLog* CanvasTest::s_Log = nullptr;

namespace
{
void FakeUpdateBatchOrder(UI::Canvas& canvas)
{
    if ((canvas.GetDirtyFlags() & UI::kCanvasDataRebuildOrder) == 0)
        return;
    canvas.ClearDirtyFlags(UI::kCanvasDataRebuildOrder);
    canvas.SetDirtyFlags(UI::kCanvasDataRebuildBatches);
}

void FakeScheduleBatches(UI::Canvas& canvas, float alpha)
{
    CanvasTest::s_Log->steps.push_back(std::string(canvas.GetGameObject().GetName()) + ":build");
    CanvasTest::s_Log->alphas.push_back(alpha);
}

bool FakeRenderOverlays(UI::Canvas& canvas)
{
    CanvasTest::s_Log->steps.push_back(std::string(canvas.GetGameObject().GetName()) + ":overlay");
    for (UI::Canvas* nested : canvas.GetNestedCanvases())
        nested->RenderOverlays();
    return true;
}

bool FakeEmitWorldGeometry(UI::Canvas& canvas, Camera* camera, unsigned short& counter, bool)
{
    ++counter;
    CanvasTest::s_Log->emitted.push_back(PipelineLog::Emitted { &canvas, camera, counter });
    return true;
}
} // namespace

void CanvasTest::SetUp()
{
    s_Log = &m_Log;
    m_Cameras.reset(new CameraTestScene());
    if (GetScreenManagerPtr() == nullptr)
    {
        InitScreenManager();
        m_OwnsScreen = true;
    }
    GetScreenManager().SetResolutionImmediate(1280, 720, false, 0);
    UI::RectTransform::InitializeClass();
    UI::CanvasGroup::InitializeClass();
    UI::Canvas::InitializeClass();
    UI::CanvasRenderer::InitializeClass();
    // The message table is built once from every registration so far (building it forgets them).
    RegisterExtraHandlers();
    Velto::GameObject::InitializeMessageHandlers();
}

void CanvasTest::InstallFakePipeline()
{
    UI::Canvas::SetPipeline(UI::Canvas::Pipeline {
        &FakeUpdateBatchOrder, &FakeScheduleBatches, &FakeRenderOverlays, &FakeEmitWorldGeometry, nullptr });
}

void CanvasTest::DestroyComponent(Velto::Component& component)
{
    m_Components.erase(std::find(m_Components.begin(), m_Components.end(), &component));
    component.MainThreadCleanup();
    Velto::RemoveComponentFromGameObjectInternal(component);
    Object::EraseObjectFromMap(component.GetInstanceID());
    Velto::Component* doomed = &component;
    VELTO_DELETE(doomed, kMemBaseObject);
}

void CanvasTest::TearDown()
{
    for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
    {
        Velto::Component* component = *it;
        component->MainThreadCleanup();
        Velto::RemoveComponentFromGameObjectInternal(*component);
        Object::EraseObjectFromMap(component->GetInstanceID());
        VELTO_DELETE(component, kMemBaseObject);
    }
    m_Components.clear();
    for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
        (*it)->QueryComponentTransform()->SetParent(nullptr, Velto::Transform::kDisableNotifications);
    for (Velto::GameObject* gameObject : m_GameObjects)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Velto::Component* component = gameObject->GetComponentPtrAtIndex(0);
            gameObject->RemoveComponentAtIndex(0);
            DestroySingleObject(component);
        }
        DestroySingleObject(gameObject);
    }
    m_GameObjects.clear();
    UI::InstallCanvasPipeline();
    UI::Canvas::CleanupClass();
    UI::RectTransform::CleanupClass();
    if (m_OwnsScreen)
        ReleaseScreenManager();
    m_Cameras.reset();
    // The table goes back to one without the canvas handlers, as later tests expect.
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::InitializeMessageHandlers();
    s_Log = nullptr;
}

UI::RectTransform& CanvasTest::MakeNode(const char* name, UI::RectTransform* parent)
{
    Velto::GameObject* gameObject = VELTO_NEW(Velto::GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(gameObject);
    gameObject->Reset();
    gameObject->SetName(name);
    UI::RectTransform* rect = VELTO_NEW(UI::RectTransform, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(rect);
    gameObject->AddComponentInternal(rect);
    rect->Reset();
    if (parent != nullptr)
        rect->SetParent(parent, Velto::Transform::kLocalPositionStays);
    m_GameObjects.push_back(gameObject);
    gameObject->Activate();
    return *rect;
}

UI::Canvas& CanvasTest::MakeCanvas(const char* name, UI::RectTransform* parent, UI::Canvas::RenderMode mode)
{
    UI::RectTransform& node = MakeNode(name, parent);
    UI::Canvas& canvas = Attach<UI::Canvas>(node);
    canvas.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // The mode is the root's: a nested canvas would set its root's.
    if (canvas.IsRootCanvas())
        canvas.SetRenderMode(mode);
    return canvas;
}

UI::CanvasGroup& CanvasTest::AddGroup(UI::RectTransform& node, float alpha)
{
    UI::CanvasGroup& group = Attach<UI::CanvasGroup>(node);
    group.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    group.SetAlpha(alpha);
    return group;
}
