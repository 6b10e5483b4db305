#pragma once

#include "Runtime/Core/Allocator/MemoryPool.h"

class Object;
typedef void (*ObjectEventCallback)(void* userData, Object* sender, int eventType);

// One subscription of an object's event list.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

// Keeps every object's subscriptions in one pool, so subscribing never reaches the general
// allocator. Main thread only: the pool takes no lock.
class EventManager
{
public:
    EventManager();

    // Links a new entry in front of head and answers it as the new head.
    EventEntry* AddEvent(ObjectEventCallback callback, void* userData, EventEntry* head);
    // Frees the first entry with that callback and user data; answers the new head.
    EventEntry* RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData);
    // Frees the whole list.
    void RemoveEvent(EventEntry* head);
    bool HasEvent(const EventEntry* head, ObjectEventCallback callback, void* userData) const;
    // Calls each entry from the head; a callback may remove its own entry.
    void InvokeEvent(EventEntry* head, Object* sender, int eventType);

private:
    MemoryPool m_Pool;
};

EventManager& GetEventManager();
