#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

// A one-frame renderer drawing a mesh, told when the mesh's bounds change or the mesh goes.
class IntermediateUser
{
public:
    virtual ~IntermediateUser() { }
    virtual void OnMeshNotify(int code) = 0;
};

// The one-frame renderers drawing a mesh. The codes are those of the intermediate renderers.
class IntermediateUsers
{
public:
    enum
    {
        kMeshDeleted = 0,
        kBoundsChanged = 1
    };

    void Add(IntermediateUser& user) { m_Users.push_back(&user); }
    void Remove(IntermediateUser& user);
    void Notify(int code);
    // Tells every user that the mesh is gone and forgets them.
    void UnlinkAll();
    int GetSize() const { return static_cast<int>(m_Users.size()); }

private:
    dynamic_array<IntermediateUser*> m_Users { kMemRenderer };
};
