#pragma once

#include <cstddef>

// No implementation in this player: the pointer stays null and readers skip their work.
class IEnlighten
{
public:
    virtual ~IEnlighten() { }
};

IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* value);
