#include "Modules/Animation/Clip/Motion.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

IMPLEMENT_OBJECT_CLASS(Motion)

void RegisterClass_Motion()
{
    Motion::RegisterClass();
}

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_UserList(this, kMemAnimation)
{
}

Motion::~Motion() = default;

void Motion::AddSelfToDependencies(UserList& users)
{
    users.AddUser(m_UserList);
}

void Motion::MainThreadCleanup()
{
    m_UserList.Clear();
    Super::MainThreadCleanup();
}
