#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

class Camera;
class GUIElement;

// The camera component that draws every GUI element its camera sees, in order of their local z,
// after the camera's scene, and finds the topmost element under a screen point.
class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer, Behaviour)

public:
    GUILayer(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override { }
    void RemoveFromManager() override { }

    void RenderGUILayer();
    // Null when no element of a layer the camera sees (layer 2 never) is under the point.
    GUIElement* HitTest(const Vector2f& screenPoint);

    // The process's element set: changes wait in call order until the next render applies them.
    static void QueueElementChange(GUIElement* element, bool add);
    static void ApplyPendingElementChanges();
    static int GetElementCount();
    static void InitializeClass();
    static void CleanupClass();
};

// The camera's road calls this for the camera's enabled GUI layer.
void RenderCameraGUILayer(Camera& camera);
void RegisterClass_GUILayer();
