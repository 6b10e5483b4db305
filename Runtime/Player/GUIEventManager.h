#pragma once

#include "Runtime/Player/InputEvent.h"

#include <deque>

// The immediate-mode GUI's input events of one frame. The platform's input layer queues mouse
// events while it reads the host; the GUI takes them out while it handles its events; the player
// loop empties the queue at the end of every frame.
class GUIEventManager
{
public:
    // Keeps a copy. Ignored events (type 11) and type 16 are never queued.
    void QueueEvent(const InputEvent& event);
    // False, leaving `out` alone, when the queue is empty; else takes out the oldest event.
    bool PopEvent(InputEvent& out);
    int GetEventCount() const { return static_cast<int>(m_Events.size()); }
    // Oldest first; the caller keeps index below the count.
    const InputEvent& GetEventAtIndex(int index) const { return m_Events[index]; }
    void RemoveEventAtIndex(int index);
    // The newest event of the display, or null.
    const InputEvent* GetLastEventForDisplay(int display) const;
    void ClearEvents() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

// The one queue of the process, built when the runtime starts and freed with its clean-up.
GUIEventManager& GetGUIEventManager();
