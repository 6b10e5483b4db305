#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Serialization/ConstantString.h"

#include <cstdint>
#include <utility>

class AwakeFromLoadQueue;
class MessageHandler;
struct MessageData;
struct MessageIdentifier;
typedef void (*MessageCallback)(void* receiver, int messageID, MessageData& data);
typedef bool (*CanHandleNotificationCallback)(void* receiver, int messageID, MessageData& data);

namespace Velto
{
class Transform;

// The scene entity: an ordered list of components, a layer, a tag, an own active flag and a name.
class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject, EditorExtension)

    typedef std::pair<int, ImmediatePtr<Component>> ComponentPair;
    typedef dynamic_array<ComponentPair> Container;

    GameObject(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GameObject() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    // ---- components ----
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].second.GetPointer(); }
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].first; }
    int GetComponentIndex(const Component* component) const;
    Component* QueryComponentImplementation(int classID) const;
    Component* QueryComponentExactTypeImplementation(int classID) const;
    Transform* QueryComponentTransform() const;
    int CountDerivedComponents(int classID) const;
    // The first component whose class derives from a class that conflicts with classID.
    Component* FindConflictingComponentPtr(int classID) const;
    Container& GetComponentContainerInternal() { return m_Component; }
    const Container& GetComponentContainerInternal() const { return m_Component; }

    // Appends, links, passes the hide flags, awakes and recomputes the message mask.
    void AddComponentInternal(Component* component);
    void RemoveComponentAtIndex(int index);
    void SwapComponents(int a, int b);
    void SetComponentAtIndexInternal(Component* component, int index);

    // Reduces the transforms to one at index 0 (a RectTransform wins over a Transform unless
    // transformWins); true when there was no duplicate.
    bool EnsureUniqueTransform(bool transformWins, bool allowOnPersistent);

    // ---- active state ----
    bool IsActive() const;
    bool IsSelfActive() const { return m_IsActive; }
    bool IsActiveIgnoreImplicitPrefab() const;
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetSelfActive(bool active);
    void MarkActiveRecursively(bool active);
    void SetActiveRecursivelyDeprecated(bool active);
    void ActivateAwakeRecursively(DeactivateOperation operation = kNormalDeactivate);
    void TransformParentHasChanged();
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsBeingDestroyed; }
    void WillDestroyGameObject();

    // ---- messages ----
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);
    uint32_t GetSupportedMessages() const { return m_SupportedMessageMask; }
    uint32_t GetSupportedMessagesRecalculate();
    void SetSupportedMessagesDirty();
    void InvalidateSupportedMessages() { m_SupportedMessageMask = 0; }

    static MessageHandler& GetMessageHandler();
    // False before the message identifiers are initialised and after the handlers are cleaned up.
    static bool HasMessageHandler();
    static void InitializeMessageIdentifiers();
    static void RegisterMessageHandler(
        int classID, const MessageIdentifier& message, MessageCallback callback, int parameterClassID);
    static void RegisterAllMessagesHandler(
        int classID, MessageCallback callback, CanHandleNotificationCallback willHandleCallback);
    static void InitializeMessageHandlers();
    static void CleanupMessageHandlers();

    // ---- the rest ----
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    uint32_t GetTag() const { return m_Tag; }
    void SetTag(uint32_t tag);
    void CopyProperties(GameObject& destination) const;
    void UpdateActiveGONode();
    ListNode<GameObject>& GetActiveListNode() { return m_ActiveListNode; }

    // Static flags have no meaning in the player.
    bool GetIsStaticDeprecated() const { return false; }
    void SetIsStaticDeprecated(bool) { }
    bool IsStaticBatchable() const { return false; }

    // Process-wide hooks; nothing in the player stores one, so invoking normally does nothing.
    typedef void (*DestroyedCallbackFunction)(GameObject* gameObject, GameObject* other, int value);
    typedef void (*SetGONameCallbackFunction)(GameObject* gameObject);
    static void RegisterDestroyedCallback(DestroyedCallbackFunction callback);
    static void RegisterSetGONameCallback(SetGONameCallbackFunction callback);
    static void InvokeDestroyedCallback(GameObject* gameObject, GameObject* other, int value);

private:
    // The stored class beside each component decides the component queries' casts; a damaged
    // file may store another class than the component has, so the component's own class is kept.
    void TakeComponentClassesFromObjects();
    void ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& awakeQueue);

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable int8_t m_ActiveStateCache;
    bool m_IsBeingDestroyed;
    bool m_IsActivating;
    uint32_t m_SupportedMessageMask;
    ConstantString m_Name;
    ListNode<GameObject> m_ActiveListNode;
};

// The two lists of active game objects: tagged ones (tag not 0) and the others.
class GameObjectManager
{
public:
    List<ListNode<GameObject>> m_TaggedNodes;
    List<ListNode<GameObject>> m_ActiveNodes;
};

GameObjectManager& GetGameObjectManager();

// Appends and links only; the caller does hide flags, awake and mask.
void AddComponentInternal(GameObject& gameObject, Component& component);
// Takes the component's entry out of its game object's list and clears its link.
void RemoveComponentFromGameObjectInternal(Component& component);
// The message's parameter class equals the type recorded in the data.
bool CheckMessageDataType(int messageID, MessageData& data);
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if ((transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) == 0)
    {
        transfer.Transfer(m_Component, "m_Component", kHideInEditorMask | kStrongPPtrMask | 0x10000);
        if (transfer.IsReading())
            TakeComponentClassesFromObjects();
    }
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // Stored objects of the older layouts kept no meaningful active flag.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
        m_IsActive = true;
}
} // namespace Velto

void RegisterClass_GameObject();
