#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

namespace Velto
{
class Transform;
}

namespace UI
{
// Fades and gates a branch of the UI: its alpha multiplies into every canvas and canvas renderer
// below it. The component only stores its settings and tells the branch when they change.
class CanvasGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(CanvasGroup, Behaviour)

public:
    CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CanvasGroup() override;

    static void InitializeClass();
    static void CleanupClass() { }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    // A value outside 0..1 is clamped; a value equal to the stored one changes nothing.
    void SetAlpha(float alpha);
    void SetInteractable(bool interactable);
    void SetBlocksRaycasts(bool blocks);
    void SetIgnoreParentGroups(bool ignore);

    // "OnCanvasGroupChanged" to the group's transform and everything below it, when active.
    void SendCanvasGroupChanged();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};

// The product of the enabled groups from `from` up to, not including, `stop` (null: the whole
// way up), times `incoming`; a group that ignores parent groups ends the walk without `incoming`.
float CalculateNestedAlpha(Velto::Transform* from, const Velto::Transform* stop, float incoming);
} // namespace UI

void RegisterClass_CanvasGroup();

template<class TransferFunction>
void UI::CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", 2048);
    transfer.Transfer(m_Interactable, "m_Interactable", 2048);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", 2048);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", 2048);
    transfer.Align();
}
