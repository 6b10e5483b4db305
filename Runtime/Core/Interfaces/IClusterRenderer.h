#pragma once

#include <cstddef>

// No implementation in this player: the pointer stays null and readers skip their work.
class IClusterRenderer
{
public:
    virtual ~IClusterRenderer() { }
};

IClusterRenderer* GetIClusterRenderer();
void SetIClusterRenderer(IClusterRenderer* value);
