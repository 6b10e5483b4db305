// The manager's two component lists: effectors updated before each world step, and joints
// checked for breaking after it.
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <vector>

void Physics2DManager::AddEffectorUpdates(Effector2D* effector)
{
    if (effector != nullptr && !effector->GetUpdateNode().IsInList())
        m_EffectorUpdateList.push_back(effector->GetUpdateNode());
}

void Physics2DManager::RemoveEffectorUpdates(Effector2D* effector)
{
    if (effector != nullptr)
        effector->GetUpdateNode().RemoveFromList();
}

void Physics2DManager::UpdateEffectors(float timeStep)
{
    for (EffectorList::iterator it = m_EffectorUpdateList.begin(); it != m_EffectorUpdateList.end();)
    {
        Effector2D& effector = **it;
        ++it;
        if (effector.HasContacts())
            effector.ContactUpdateCallback(timeStep);
    }
}

void Physics2DManager::AddJointBreakLimitUpdates(Joint2D* joint)
{
    if (joint != nullptr && !joint->GetBreakNode().IsInList())
        m_JointBreakList.push_back(joint->GetBreakNode());
}

void Physics2DManager::RemoveJointBreakLimitUpdates(Joint2D* joint)
{
    if (joint != nullptr)
        joint->GetBreakNode().RemoveFromList();
}

void Physics2DManager::BreakJoints(float timeStep)
{
    if (m_JointBreakList.empty())
        return;
    // A script answering "OnJointBreak2D" may destroy, disable or re-limit any joint, the next one
    // included: the walk runs over a copy of the ids and skips joints that have left the list.
    std::vector<int> listed;
    for (JointList::iterator it = m_JointBreakList.begin(); it != m_JointBreakList.end(); ++it)
        listed.push_back((*it)->GetInstanceID());
    for (int instanceID : listed)
    {
        Joint2D* joint = static_cast<Joint2D*>(Object::IDToPointer(instanceID));
        if (joint == nullptr || !joint->GetBreakNode().IsInList() || !joint->ExceedsBreakLimits(timeStep))
            continue;
        if (Velto::GameObject* gameObject = joint->GetGameObjectPtr())
        {
            const bool destructionWasDisabled = GetDisableImmediateDestruction();
            SetDisableImmediateDestruction(true);
            MessageData data;
            data.SetData(joint, kClassIDJoint2D);
            gameObject->SendMessageAny(kJointBreak2D, data);
            SetDisableImmediateDestruction(destructionWasDisabled);
        }
        joint = static_cast<Joint2D*>(Object::IDToPointer(instanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectHighLevel(joint);
    }
}
