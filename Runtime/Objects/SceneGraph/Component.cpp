#include "Runtime/Objects/SceneGraph/Component.h"

#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

namespace Velto
{
Component::Component(MemLabelIdentifier label, ObjectCreationMode mode)
    : Object(label, mode)
{
}

Component::~Component() { }

void Component::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Object::AwakeFromLoad(mode);
}

void Component::CheckConsistency()
{
    Object::CheckConsistency();
    GameObject* gameObject = m_GameObject.GetPointer();
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, gameObject->GetInstanceID(),
        "CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName());
    gameObject->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    if (m_GameObject.GetPointer() != nullptr)
        return m_GameObject->GetName();
    return GetClassName();
}

void Component::SetName(const char* name)
{
    if (m_GameObject.GetPointer() != nullptr)
        m_GameObject->SetName(name);
}

bool Component::IsActive() const
{
    return m_GameObject.GetPointer() != nullptr && m_GameObject->IsActive();
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (m_GameObject.GetPointer() != nullptr)
        m_GameObject->SendMessageAny(message, data);
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

void Component::RegisterClass()
{
    if (Object::ClassIDToRTTI(kClassIDEditorExtension) == nullptr)
        EditorExtension::RegisterClass();
    Object::RegisterClass(kClassIDComponent, kClassIDEditorExtension, "Component", static_cast<int>(sizeof(Component)),
        &ProduceObjectOfClass<Component>, false, false);
}
} // namespace Velto

void RegisterClass_Component()
{
    Object::RegisterInitializeClassCallback(kClassIDComponent, &Velto::Component::RegisterClass, nullptr, nullptr, nullptr);
}
