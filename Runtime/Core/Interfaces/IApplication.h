#pragma once

#include <cstddef>

// No implementation in this player: the pointer stays null and readers skip their work.
class IApplication
{
public:
    virtual ~IApplication() { }
};

IApplication* GetIApplication();
void SetIApplication(IApplication* value);
