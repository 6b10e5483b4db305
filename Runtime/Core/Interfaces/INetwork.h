#pragma once

#include <cstddef>

// No implementation in this player: the pointer stays null and readers skip their work.
class INetwork
{
public:
    virtual ~INetwork() { }
};

INetwork* GetINetwork();
void SetINetwork(INetwork* value);
