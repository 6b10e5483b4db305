#pragma once

// One item handed between threads: the link to the next node and three payload words that the
// user fills (for example a job function and its data). Its size comes from the pointers it holds.
struct AtomicNode
{
    AtomicNode* _next;
    void* data[3];

    AtomicNode* Next() const { return _next; }
    // Sets the next node and answers the old one.
    AtomicNode* Link(AtomicNode* next)
    {
        AtomicNode* old = _next;
        _next = next;
        return old;
    }
};
