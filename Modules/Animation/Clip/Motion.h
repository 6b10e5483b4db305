#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <vector>

class AnimationClip;
struct MessageIdentifier;

// What an animator state can play (clips, blend trees); the controllers and states that depend on
// a motion are its users and hear of its changes.
class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion, NamedObject)

    Motion(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Motion() override;

    virtual float GetAverageDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLegacy() = 0;
    virtual void AddSelfToDependencies(UserList& users);
    virtual std::vector<PPtr<AnimationClip>> GetAnimationClips() = 0;

    void AddObjectUser(UserList& user) { m_UserList.AddUser(user); }
    void NotifyObjectUsers(const MessageIdentifier& message) { m_UserList.SendMessage(message); }
    UserList& GetUserList() { return m_UserList; }

    void MainThreadCleanup() override;

private:
    UserList m_UserList;
};

void RegisterClass_Motion();
