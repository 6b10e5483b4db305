#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

// A screen-space element of the legacy GUI: placed in normalised viewport coordinates by its
// transform, with pixel offsets, and drawn by the GUI layer of each camera that sees its layer.
// Enabling and disabling only queue the element's entry into the set of elements; the next
// GUI layer render applies the queue.
class GUIElement : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUIElement, Behaviour)

public:
    GUIElement(MemLabelIdentifier label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
};

void RegisterClass_GUIElement();
