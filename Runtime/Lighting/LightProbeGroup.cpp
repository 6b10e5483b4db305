#include "Runtime/Lighting/LightProbeGroup.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

IMPLEMENT_OBJECT_CLASS(LightProbeGroup)

LightProbeGroup::GroupList& GetLightProbeGroups()
{
    static LightProbeGroup::GroupList s_Groups;
    return s_Groups;
}

void RegisterClass_LightProbeGroup()
{
    Object::RegisterInitializeClassCallback(kClassIDLightProbeGroup, &LightProbeGroup::RegisterClass,
        &LightProbeGroup::InitializeClass, nullptr, &LightProbeGroup::CleanupClass);
}

LightProbeGroup::LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Node(this)
{
}

LightProbeGroup::~LightProbeGroup()
{
    m_Node.RemoveFromList();
}

void LightProbeGroup::AddToManager()
{
    m_Node.RemoveFromList();
    GetLightProbeGroups().push_front(m_Node);
}

void LightProbeGroup::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)
