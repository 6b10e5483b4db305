#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

// Marks where light probes were placed. The baked probes live in the light probes asset; an
// enabled group is only listed, most recently enabled first, for scripts and tools to walk.
class LightProbeGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(LightProbeGroup, Behaviour)

public:
    typedef List<ListNode<LightProbeGroup>> GroupList;

    LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightProbeGroup() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    static void InitializeClass() { }
    static void CleanupClass() { }

    bool IsListed() const { return m_Node.IsInList(); }

private:
    ListNode<LightProbeGroup> m_Node;
};

// The enabled groups.
LightProbeGroup::GroupList& GetLightProbeGroups();
void RegisterClass_LightProbeGroup();
