#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstdint>

// A component that can be switched on and off. While it is enabled and its game object is active
// in the hierarchy it sits in its update manager's lists (AddToManager); otherwise it is out of
// them (RemoveFromManager). Every path that changes either input goes through UpdateEnabledState.
class Behaviour : public Velto::Component
{
    DECLARE_OBJECT_CLASS(Behaviour, Velto::Component)

    Behaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Behaviour() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;
    void Deactivate(Velto::DeactivateOperation operation) override;

    // Called by the update managers; no work at this level.
    virtual void Update() { }
    virtual void FixedUpdate() { }
    virtual void LateUpdate() { }
    virtual void SetEnabled(bool enabled);
    // Every concrete behaviour links its own list nodes into the managers it needs.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask | kTreatIntegerValueAsBoolean);
        transfer.Align();
    }

    // Class initialisation and clean-up: create and delete the four update managers.
    static void InitializeClass();
    static void CleanupClass();

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded; }
    // Wanted state = active && enabled; adds or removes only on a change.
    void UpdateEnabledState(bool active);

private:
    uint8_t m_Enabled;
    bool m_IsAdded;
};

typedef ListNode<Behaviour> BehaviourListNode;

void RegisterClass_Behaviour();
