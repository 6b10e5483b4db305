#include "Runtime/Meshes/Mesh/IntermediateUsers.h"

void IntermediateUsers::Remove(IntermediateUser& user)
{
    for (uint32_t i = 0; i < m_Users.size(); ++i)
    {
        if (m_Users[i] != &user)
            continue;
        m_Users[i] = m_Users[m_Users.size() - 1];
        m_Users.pop_back();
        return;
    }
}

void IntermediateUsers::Notify(int code)
{
    // A user may leave while it is told.
    for (uint32_t i = m_Users.size(); i-- > 0;)
        if (i < m_Users.size())
            m_Users[i]->OnMeshNotify(code);
}

void IntermediateUsers::UnlinkAll()
{
    Notify(kMeshDeleted);
    m_Users.clear();
}
