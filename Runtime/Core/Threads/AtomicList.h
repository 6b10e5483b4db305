#pragma once

#include "Runtime/Core/Threads/AtomicNode.h"

// A list head with a 32-bit tag. Its operations are plain: no thread exchanges work through it
// in this engine, so it needs no atomic updates.
class AtomicList
{
public:
    void Init()
    {
        m_Head = nullptr;
        m_Tag = 0;
    }
    AtomicNode* Peek() const { return m_Head; }
    unsigned int Tag() const { return m_Tag; }
    AtomicNode* Load(unsigned int& tag) const
    {
        tag = m_Tag;
        return m_Head;
    }

    // Links the chain first ... last in front of the list.
    bool Add(AtomicNode* first, AtomicNode* last, unsigned int tag);
    // Takes the whole list and sets the tag.
    AtomicNode* Touch(unsigned int tag);
    void Reset(AtomicNode* head, unsigned int tag);
    // When the list is exactly that node with that tag, empties it and bumps the tag.
    AtomicNode* Clear(AtomicNode* node, unsigned int tag);

    // The processor's yield hint for polling loops.
    static void Relax();

private:
    AtomicNode* m_Head = nullptr;
    unsigned int m_Tag = 0;
};
