#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

struct MessageIdentifier;
struct MessageData;

namespace Velto
{
class GameObject;

enum DeactivateOperation
{
    kNormalDeactivate = 0,
    kWillDestroySingleComponentDeactivate = 1,
    kWillDestroyGameObjectDeactivate = 2
};

// The base of everything a game object is made of; knows the game object that owns it.
class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component, EditorExtension)

    Component(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Component() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    DECLARE_OBJECT_SERIALIZE()

    // The component's bits of the game object's supported-messages mask.
    virtual int CalculateSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(int) { }
    virtual void WillDestroyComponent() { }
    virtual void Deactivate(DeactivateOperation) { }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kDontReadObjectsFromDiskBeforeWriting) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", kHideInEditorMask | kStrongPPtrMask | 0x10000);
    }

    GameObject* GetGameObjectPtr() const { return m_GameObject.GetPointer(); }
    GameObject& GetGameObject() const { return *m_GameObject.GetPointer(); }
    // Only the game object's list editing writes the link.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    // Its game object exists and is active in the hierarchy.
    bool IsActive() const;
    // It names a game object whose component list does not hold it (a damaged file): the
    // consistency check adds it back, which awakes it.
    bool IsMissingFromItsGameObject() const;
    // Forwards to the owning game object; nothing when unattached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);

private:
    ImmediatePtr<GameObject> m_GameObject;
};
} // namespace Velto

void RegisterClass_Component();
