#include "Runtime/Core/Threads/AtomicList.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

bool AtomicList::Add(AtomicNode* first, AtomicNode* last, unsigned int)
{
    last->_next = m_Head;
    m_Head = first;
    return true;
}

AtomicNode* AtomicList::Touch(unsigned int tag)
{
    AtomicNode* head = m_Head;
    m_Head = nullptr;
    m_Tag = tag;
    return head;
}

void AtomicList::Reset(AtomicNode* head, unsigned int tag)
{
    m_Head = head;
    m_Tag = tag;
}

AtomicNode* AtomicList::Clear(AtomicNode* node, unsigned int tag)
{
    if (m_Head != node || m_Tag != tag)
        return nullptr;
    m_Head = nullptr;
    m_Tag = tag + 1;
    return node;
}

void AtomicList::Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}
