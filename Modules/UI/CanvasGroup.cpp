#include "Modules/UI/CanvasGroup.h"

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

IMPLEMENT_OBJECT_CLASS(UI::CanvasGroup)
IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasGroup)

namespace
{
void OnGroupHierarchyChanged(void* receiver, int, MessageData&)
{
    static_cast<UI::CanvasGroup*>(receiver)->SendCanvasGroupChanged();
}

float ClampToUnit(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
} // namespace

void RegisterClass_CanvasGroup()
{
    Object::RegisterInitializeClassCallback(kClassIDCanvasGroup, &UI::CanvasGroup::RegisterClass,
        &UI::CanvasGroup::InitializeClass, nullptr, &UI::CanvasGroup::CleanupClass);
}

namespace UI
{
void CanvasGroup::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCanvasGroup, kTransformParentChanged, &OnGroupHierarchyChanged, 0);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDCanvasGroup, kTransformChildrenChanged, &OnGroupHierarchyChanged, 0);
}

CanvasGroup::CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Alpha(1.0f)
    , m_Interactable(true)
    , m_BlocksRaycasts(true)
    , m_IgnoreParentGroups(false)
{
}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const int both = kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad;
    if ((mode & both) != both)
        SendCanvasGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = ClampToUnit(m_Alpha);
}

void CanvasGroup::AddToManager()
{
    SendCanvasGroupChanged();
}

void CanvasGroup::RemoveFromManager()
{
    SendCanvasGroupChanged();
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampToUnit(alpha);
    SendCanvasGroupChanged();
}

void CanvasGroup::SetInteractable(bool interactable)
{
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks)
{
    if (blocks == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = blocks;
    SendCanvasGroupChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore)
{
    if (ignore == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = ignore;
    SendCanvasGroupChanged();
}

void CanvasGroup::SendCanvasGroupChanged()
{
    Velto::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (Velto::Transform* transform = gameObject->QueryComponentTransform())
    {
        MessageData data;
        transform->BroadcastMessageAny(kCanvasGroupChanged, data);
    }
}

float CalculateNestedAlpha(Velto::Transform* from, const Velto::Transform* stop, float incoming)
{
    float product = 1.0f;
    for (Velto::Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        Velto::GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        CanvasGroup* group
            = static_cast<CanvasGroup*>(gameObject->QueryComponentExactTypeImplementation(kClassIDCanvasGroup));
        if (group == nullptr || !group->GetEnabled())
            continue;
        product *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return product;
    }
    return product * incoming;
}
} // namespace UI
