#include "Runtime/Player/GUIEventManager.h"

#include "Runtime/Core/Misc/RuntimeStatic.h"

namespace
{
// The GUI's own kind that must never wait in the queue.
const uint32_t kGUIOnlyEventType = 16;

struct GUIEventManagerHolder
{
    RuntimeStatic<GUIEventManager> holder { kMemInput };
    GUIEventManagerHolder()
    {
        holder.Setup(
            "GUIEventManager", "GUIEventManager", RuntimeStatic<GUIEventManager>::kInitializeOnRuntimeInitialize, 0);
    }
};
GUIEventManagerHolder s_GUIEventManager;
} // namespace

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == kGUIOnlyEventType)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEventAtIndex(int index)
{
    m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::GetLastEventForDisplay(int display) const
{
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
        if (it->displayIndex == display)
            return &*it;
    return nullptr;
}

GUIEventManager& GetGUIEventManager()
{
    // Tests and tools that never ran the start-up registry still get a queue.
    return *s_GUIEventManager.holder.EnsureInitialized();
}
