#include "Runtime/Camera/GUIElement.h"

#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

IMPLEMENT_OBJECT_CLASS(GUIElement)

void RegisterClass_GUIElement()
{
    Object::RegisterInitializeClassCallback(kClassIDGUIElement, &GUIElement::RegisterClass, nullptr, nullptr, nullptr);
}

GUIElement::GUIElement(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void GUIElement::AddToManager()
{
    GUILayer::QueueElementChange(this, true);
}

void GUIElement::RemoveFromManager()
{
    GUILayer::QueueElementChange(this, false);
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf rect = GetScreenRect(cameraRect);
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}
