#pragma once

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What a fake batch pipeline was asked to do, in order ("<canvas>:<step>").
struct PipelineLog
{
    std::vector<std::string> steps;
    std::vector<float> alphas;
    // (canvas, camera, counter) of every emitted batch; each canvas emits one batch.
    struct Emitted
    {
        const UI::Canvas* canvas;
        const Camera* camera;
        unsigned short counter;
    };
    std::vector<Emitted> emitted;
};

// Canvases and groups on game objects with rect transforms, a screen of 1280 x 720, cameras
// from a camera scene with a recording device, and the canvas classes' message handlers and
// manager; a fake pipeline logs what the canvases ask of it.
class CanvasTest : public ::testing::Test
{
public:
    // The log of the test that runs (the fake pipeline's functions write it).
    static PipelineLog* s_Log;

protected:
    void SetUp() override;
    void TearDown() override;
    // Message handlers a suite adds to the canvas classes' own.
    virtual void RegisterExtraHandlers() { }

    // An active game object with a rect transform, under the parent when given.
    UI::RectTransform& MakeNode(const char* name, UI::RectTransform* parent = nullptr);
    // A canvas on a new node, awoken as created by code (so enabled canvases join the manager).
    UI::Canvas& MakeCanvas(const char* name, UI::RectTransform* parent = nullptr,
        UI::Canvas::RenderMode mode = UI::Canvas::kScreenSpaceOverlay);
    UI::CanvasGroup& AddGroup(UI::RectTransform& node, float alpha);
    template<class T>
    T& Attach(UI::RectTransform& node)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        node.GetGameObject().AddComponentInternal(component);
        return *component;
    }
    // Destroys one of the test's components now, as a script's destroy would.
    void DestroyComponent(Velto::Component& component);
    Camera& MakeCamera(const char* name, bool enabled = true) { return m_Cameras->MakeCamera(name, enabled); }
    void InstallFakePipeline();

    static UI::RectTransform& RectOf(UI::Canvas& canvas) { return *canvas.GetRectTransformPtr(); }

    std::unique_ptr<CameraTestScene> m_Cameras;
    std::vector<Velto::GameObject*> m_GameObjects;
    std::vector<Velto::Component*> m_Components;
    bool m_OwnsScreen = false;
    PipelineLog m_Log;
};
