#include "Runtime/Objects/SceneGraph/Component.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace Velto
{
Component::Component(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

Component::~Component() { }

void Component::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsMissingFromItsGameObject())
        return;
    GameObject* gameObject = m_GameObject.GetPointer();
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

bool Component::IsMissingFromItsGameObject() const
{
    const GameObject* gameObject = m_GameObject.GetPointer();
    return gameObject != nullptr && gameObject->GetComponentIndex(this) < 0;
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

IMPLEMENT_OBJECT_CLASS(Component)
} // namespace Velto

void RegisterClass_Component()
{
    Object::RegisterInitializeClassCallback(
        kClassIDComponent, &Velto::Component::RegisterClass, nullptr, nullptr, nullptr);
}
