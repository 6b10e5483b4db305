#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"

Behaviour::Behaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Enabled(1)
    , m_IsAdded(false)
{
}

Behaviour::~Behaviour() { }

void Behaviour::MainThreadCleanup()
{
    // A behaviour destroyed without being deactivated first (a single-object destroy or an
    // unload) must not leave its nodes in a manager's lists.
    UpdateEnabledState(false);
    Super::MainThreadCleanup();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(Velto::DeactivateOperation)
{
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool wanted = active && GetEnabled();
    if (wanted == m_IsAdded)
        return;
    m_IsAdded = wanted;
    if (wanted)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer)
{
    Transfer(transfer);
}

void Behaviour::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)
{
    Transfer(transfer);
}

void Behaviour::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)
{
    Transfer(transfer);
}

namespace
{
// Only behaviours can be switched off; other components always count as enabled.
bool IsComponentEnabled(Velto::Component& component)
{
    const Behaviour* behaviour = dynamic_cast<const Behaviour*>(&component);
    return behaviour == nullptr || behaviour->GetEnabled();
}
} // namespace

void Behaviour::InitializeClass()
{
    Velto::SetComponentEnabledQuery(&IsComponentEnabled);
    CreateInstanceBehaviourManager();
    CreateInstanceFixedBehaviourManager();
    CreateInstanceLateBehaviourManager();
    CreateInstanceUpdateManager();
}

void Behaviour::CleanupClass()
{
    Velto::SetComponentEnabledQuery(nullptr);
    ReleaseInstanceBehaviourManager();
    ReleaseInstanceFixedBehaviourManager();
    ReleaseInstanceLateBehaviourManager();
    ReleaseInstanceUpdateManager();
}

IMPLEMENT_OBJECT_CLASS(Behaviour)

void RegisterClass_Behaviour()
{
    Object::RegisterInitializeClassCallback(
        kClassIDBehaviour, &Behaviour::RegisterClass, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass);
}
