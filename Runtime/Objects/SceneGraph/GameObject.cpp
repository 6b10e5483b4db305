#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace Velto
{
namespace
{
MessageHandler* s_MessageHandler = nullptr;
MessageForwarders* s_RegisteredForwarders = nullptr;
GameObjectManager* s_GameObjectManager = nullptr;
int s_LargestComponentClassID = -1;
GameObject::DestroyedCallbackFunction s_DestroyedCallback = nullptr;
GameObject::SetGONameCallbackFunction s_SetGONameCallback = nullptr;

int LargestComponentClassID()
{
    if (s_LargestComponentClassID < 0)
    {
        dynamic_array<ClassIDType> derived;
        Object::FindAllDerivedClasses(kClassIDComponent, derived, false);
        s_LargestComponentClassID = kClassIDComponent;
        for (ClassIDType classID : derived)
            s_LargestComponentClassID = classID > s_LargestComponentClassID ? classID : s_LargestComponentClassID;
    }
    return s_LargestComponentClassID;
}

MessageForwarders& Forwarders()
{
    if (s_RegisteredForwarders == nullptr)
        s_RegisteredForwarders = VELTO_NEW(MessageForwarders, kMemBaseObject)();
    return *s_RegisteredForwarders;
}

MessageForwarder& GrowForwarders(int classID)
{
    int largest = LargestComponentClassID();
    largest = classID > largest ? classID : largest;
    MessageForwarders& forwarders = Forwarders();
    if (static_cast<int>(forwarders.size()) <= largest)
        forwarders.resize(largest + 1);
    return forwarders[classID];
}
} // namespace

GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Component(label)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(false)
    , m_ActiveStateCache(-1)
    , m_IsBeingDestroyed(false)
    , m_IsActivating(false)
    , m_SupportedMessageMask(0)
    , m_ActiveListNode(this)
{
}

GameObject::~GameObject()
{
    m_ActiveListNode.RemoveFromList();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetSupportedMessagesDirty();
    UpdateActiveGONode();
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (ComponentPair& entry : m_Component)
        if (entry.second.GetPointer() != nullptr)
            entry.second->SetHideFlags(flags);
}

// ---- components ----

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].second.GetPointer() == component)
            return static_cast<int>(i);
    return -1;
}

Component* GameObject::QueryComponentImplementation(int classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (Object::IsDerivedFromClassID(entry.first, classID))
            return entry.second.GetPointer();
    return nullptr;
}

Component* GameObject::QueryComponentExactTypeImplementation(int classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (entry.first == classID)
            return entry.second.GetPointer();
    return nullptr;
}

void GameObject::TakeComponentClassesFromObjects()
{
    for (ComponentPair& entry : m_Component)
    {
        if (const Component* component = entry.second.GetPointer())
            entry.first = component->GetClassID();
    }
}

Transform* GameObject::QueryComponentTransform() const
{
    // Two id compares instead of a class-tree walk: this is the hottest query.
    for (const ComponentPair& entry : m_Component)
        if (entry.first == kClassIDTransform || entry.first == kClassIDRectTransform)
            return static_cast<Transform*>(entry.second.GetPointer());
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        if (Object::IsDerivedFromClassID(entry.first, classID))
            ++count;
    return count;
}

Component* GameObject::FindConflictingComponentPtr(int classID) const
{
    const ComponentClassSet& conflicts = FindConflictingComponents(classID);
    if (conflicts.empty())
        return nullptr;
    for (const ComponentPair& entry : m_Component)
        for (int conflict : conflicts)
            if (Object::IsDerivedFromClassID(entry.first, conflict))
                return entry.second.GetPointer();
    return nullptr;
}

void GameObject::SwapComponents(int a, int b)
{
    std::swap(m_Component[a], m_Component[b]);
}

void GameObject::SetComponentAtIndexInternal(Component* component, int index)
{
    m_Component[index].second = component;
}

void RemoveComponentFromGameObjectInternal(Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index >= 0)
        gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin() + index);
    component.SetGameObjectInternal(nullptr);
}

void AddComponentInternal(GameObject& gameObject, Component& component)
{
    gameObject.GetComponentContainerInternal().push_back(
        GameObject::ComponentPair(component.GetClassID(), ImmediatePtr<Component>(&component)));
    component.SetGameObjectInternal(&gameObject);
}

void GameObject::AddComponentInternal(Component* component)
{
    Velto::AddComponentInternal(*this, *component);
    component->SetHideFlags(GetHideFlags());
    component->AwakeFromLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    SetSupportedMessagesDirty();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[index].second.GetPointer();
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetData(component, kClassIDComponent);
    SendMessageAny(kDidRemoveComponent, data);
    SetSupportedMessagesDirty();
}

// ---- active state ----

bool GameObject::IsActive() const
{
    if (m_ActiveStateCache != -1)
        return m_ActiveStateCache != 0;
    // A stored object (a prefab asset) is never active.
    m_ActiveStateCache = (m_IsActive && !IsPersistent()) ? 1 : 0;
    Transform* transform = QueryComponentTransform();
    if (m_ActiveStateCache != 0 && transform != nullptr && transform->GetParent() != nullptr)
    {
        // A father whose game object failed to load leaves the child inactive, not a crash.
        const GameObject* parent = transform->GetParent()->GetGameObjectPtr();
        m_ActiveStateCache = parent != nullptr && parent->IsActive() ? 1 : 0;
    }
    return m_ActiveStateCache != 0;
}

bool GameObject::IsActiveIgnoreImplicitPrefab() const
{
    const GameObject* current = this;
    for (;;)
    {
        if (!current->m_IsActive)
            return false;
        Transform* transform = current->QueryComponentTransform();
        if (transform == nullptr || transform->GetParent() == nullptr)
            return true;
        current = transform->GetParent()->GetGameObjectPtr();
        if (current == nullptr)
            return true;
    }
}

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    // The newly active components are awoken after the whole walk, in class order; the queue
    // looks each up again by id, so a component destroyed meanwhile is skipped.
    AwakeFromLoadQueue awakeQueue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(operation, awakeQueue);
    awakeQueue.AwakeFromLoad(kActivateAwakeFromLoad, false);
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& awakeQueue)
{
    if (m_IsActivating)
    {
        DebugStringToFile("GameObject is already being activated or deactivated.", 0, __FILE__, __LINE__, kLogModeError,
            GetInstanceID());
        return;
    }
    m_IsActivating = true;
    const int8_t oldCache = m_ActiveStateCache;
    m_ActiveStateCache = -1;
    const bool active = IsActive();
    const bool changed = oldCache == -1 || (oldCache != 0) != active;

    if (Transform* transform = QueryComponentTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            GameObject* child = transform->GetChild(i).GetGameObjectPtr();
            if (child != nullptr)
                child->ActivateAwakeRecursivelyInternal(operation, awakeQueue);
        }
    }

    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].second.GetPointer();
            if (component == nullptr)
                continue;
            if (active)
            {
                component->SetGameObjectInternal(this);
                awakeQueue.Add(*component);
            }
            else
                component->Deactivate(operation);
        }
        if (active)
            UpdateActiveGONode();
        else
            m_ActiveListNode.RemoveFromList();
    }
    m_IsActivating = false;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    if (IsActive())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(operation);
    }
    else
        m_IsActive = false;
}

void GameObject::SetSelfActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::MarkActiveRecursively(bool active)
{
    if (Transform* transform = QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->MarkActiveRecursively(active);
    m_IsActive = active;
}

void GameObject::SetActiveRecursivelyDeprecated(bool active)
{
    MarkActiveRecursively(active);
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::TransformParentHasChanged()
{
    // An object whose state was never computed has nothing to announce.
    if (m_ActiveStateCache != -1)
        ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::WillDestroyGameObject()
{
    m_IsBeingDestroyed = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].second.GetPointer())
            component->WillDestroyComponent();
}

// ---- messages ----

namespace
{
// A component's class id comes from its file: a damaged one may lie outside the message table on
// either side.
bool HasMessageClass(int classID)
{
    return classID >= 0 && classID < s_MessageHandler->GetClassCount();
}
} // namespace

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (s_MessageHandler == nullptr || message.messageID < 0)
        return;
    // The count is re-read each step: a component added during delivery is still reached.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].first;
        if (HasMessageClass(classID) && s_MessageHandler->HasMessageCallback(classID, message.messageID))
            s_MessageHandler->HandleMessage(m_Component[i].second.GetPointer(), classID, message.messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    if (s_MessageHandler == nullptr || message.messageID < 0)
        return false;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].first;
        if (HasMessageClass(classID) && s_MessageHandler->HasMessageCallback(classID, message.messageID)
            && s_MessageHandler->WillHandleMessage(m_Component[i].second.GetPointer(), classID, message.messageID))
            return true;
    }
    return false;
}

bool CheckMessageDataType(int messageID, MessageData& data)
{
    if (s_MessageHandler == nullptr || messageID < 0 || messageID >= s_MessageHandler->GetMessageCount())
        return false;
    return s_MessageHandler->MessageIDToParameter(messageID) == data.type;
}

void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data)
{
    if (s_MessageHandler == nullptr || message.messageID < 0)
        return;
    const int classID = target.GetClassID();
    if (HasMessageClass(classID) && s_MessageHandler->HasMessageCallback(classID, message.messageID))
        s_MessageHandler->HandleMessage(&target, classID, message.messageID, data);
}

uint32_t GameObject::GetSupportedMessagesRecalculate()
{
    m_SupportedMessageMask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].second.GetPointer())
            m_SupportedMessageMask |= static_cast<uint32_t>(component->CalculateSupportedMessages());
    return m_SupportedMessageMask;
}

void GameObject::SetSupportedMessagesDirty()
{
    const uint32_t oldMask = m_SupportedMessageMask;
    m_SupportedMessageMask = 0;
    if (m_IsBeingDestroyed)
        return;
    const uint32_t newMask = GetSupportedMessagesRecalculate();
    if (newMask == oldMask)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].second.GetPointer())
            component->SupportedMessagesDidChange(static_cast<int>(newMask));
}

MessageHandler& GameObject::GetMessageHandler()
{
    return *s_MessageHandler;
}

bool GameObject::HasMessageHandler()
{
    return s_MessageHandler != nullptr;
}

void GameObject::InitializeMessageIdentifiers()
{
    if (s_MessageHandler == nullptr)
        s_MessageHandler = VELTO_NEW(MessageHandler, kMemBaseObject)();
    Forwarders().clear();
    s_MessageHandler->InitializeMessageIdentifiers();
}

void GameObject::RegisterMessageHandler(
    int classID, const MessageIdentifier& message, MessageCallback callback, int parameterClassID)
{
    GrowForwarders(classID).RegisterMessageCallback(message.messageID, callback, parameterClassID);
}

void GameObject::RegisterAllMessagesHandler(
    int classID, MessageCallback callback, CanHandleNotificationCallback willHandleCallback)
{
    GrowForwarders(classID).RegisterAllMessagesCallback(callback, willHandleCallback);
}

void GameObject::InitializeMessageHandlers()
{
    MessageForwarders& forwarders = Forwarders();
    int largest = static_cast<int>(forwarders.size()) - 1;
    for (int classID = 0; classID < kMaxClassID; ++classID)
        if (Object::ClassIDToRTTI(classID) != nullptr && classID > largest)
            largest = classID;
    forwarders.resize(largest + 1);
    for (int classID = 0; classID <= largest; ++classID)
    {
        if (Object::ClassIDToRTTI(classID) == nullptr)
            continue;
        // The root class (0) answers 0 as its own base and has no handlers: stop before it.
        for (int base = Object::GetSuperClassID(classID); base > 0 && base <= largest;
             base = Object::GetSuperClassID(base))
            forwarders[classID].AddBaseMessages(forwarders[base]);
    }
    s_MessageHandler->Initialize(forwarders);
    forwarders.clear();
}

void GameObject::CleanupMessageHandlers()
{
    VELTO_DELETE(s_MessageHandler, kMemBaseObject);
    s_MessageHandler = nullptr;
    VELTO_DELETE(s_RegisteredForwarders, kMemBaseObject);
    s_RegisteredForwarders = nullptr;
    s_LargestComponentClassID = -1;
}

// ---- the rest ----

void GameObject::SetLayer(int layer)
{
    if (static_cast<unsigned>(layer) > 31u)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetTag(uint32_t tag)
{
    m_Tag = static_cast<uint16_t>(tag);
    UpdateActiveGONode();
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::CopyProperties(GameObject& destination) const
{
    destination.m_Layer = m_Layer;
    destination.m_Tag = m_Tag;
    destination.m_IsActive = m_IsActive;
    destination.m_Name.assign(m_Name);
    destination.m_ActiveStateCache = -1;
}

void GameObject::UpdateActiveGONode()
{
    m_ActiveListNode.RemoveFromList();
    if (!IsActive())
        return;
    GameObjectManager& manager = GetGameObjectManager();
    if (m_Tag != 0)
        manager.m_TaggedNodes.push_back(m_ActiveListNode);
    else
        manager.m_ActiveNodes.push_back(m_ActiveListNode);
}

void GameObject::RegisterDestroyedCallback(DestroyedCallbackFunction callback)
{
    s_DestroyedCallback = callback;
}

void GameObject::RegisterSetGONameCallback(SetGONameCallbackFunction callback)
{
    s_SetGONameCallback = callback;
}

void GameObject::InvokeDestroyedCallback(GameObject* gameObject, GameObject* other, int value)
{
    if (s_DestroyedCallback != nullptr)
        s_DestroyedCallback(gameObject, other, value);
}

GameObjectManager& GetGameObjectManager()
{
    // Created on first use when the class initialisation has not run (tools and tests).
    if (s_GameObjectManager == nullptr)
        s_GameObjectManager = VELTO_NEW(GameObjectManager, kMemBaseObject)();
    return *s_GameObjectManager;
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

void GameObject::InitializeClass()
{
    GetGameObjectManager();
}

void GameObject::CleanupClass()
{
    VELTO_DELETE(s_GameObjectManager, kMemBaseObject);
    s_GameObjectManager = nullptr;
    GameObject::CleanupMessageHandlers();
}

IMPLEMENT_OBJECT_CLASS(GameObject)
} // namespace Velto

void RegisterClass_GameObject()
{
    Object::RegisterInitializeClassCallback(kClassIDGameObject, &Velto::GameObject::RegisterClass,
        &Velto::GameObject::InitializeClass, nullptr, &Velto::GameObject::CleanupClass);
}
