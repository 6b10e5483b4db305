#include "Runtime/Objects/ObjectModel/EventManager.h"

#include "Runtime/Core/Misc/RuntimeStatic.h"

namespace
{
RuntimeStatic<EventManager> s_EventManager(kMemManager, RuntimeStatic<EventManager>::kInitializeOnRuntimeInitialize, 0);
} // namespace

EventManager& GetEventManager()
{
    // Created by the start-up registry; the first subscriber creates it when that has not run yet.
    return *s_EventManager.EnsureInitialized();
}

EventManager::EventManager()
    // Entries hold two pointers and a function pointer: the block size follows the word size.
    : m_Pool(false, "EventManager", static_cast<int>(sizeof(EventEntry)), 4096, kMemPoolAlloc)
{
}

EventEntry* EventManager::AddEvent(ObjectEventCallback callback, void* userData, EventEntry* head)
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    if (entry == nullptr)
        return head;
    entry->userData = userData;
    entry->next = head;
    entry->callback = callback;
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData)
{
    EventEntry** link = &head;
    for (EventEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            m_Pool.Deallocate(entry);
            break;
        }
        link = &entry->next;
    }
    return head;
}

void EventManager::RemoveEvent(EventEntry* head)
{
    while (head != nullptr)
    {
        EventEntry* next = head->next;
        m_Pool.Deallocate(head);
        head = next;
    }
}

bool EventManager::HasEvent(const EventEntry* head, ObjectEventCallback callback, void* userData) const
{
    for (const EventEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void EventManager::InvokeEvent(EventEntry* head, Object* sender, int eventType)
{
    for (EventEntry* entry = head; entry != nullptr;)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, sender, eventType);
        entry = next;
    }
}
