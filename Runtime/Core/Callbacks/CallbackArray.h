#pragma once

#include <cstdint>

// Logged when an array is full; kept out of line so this header stays free of the logging.
void ReportCallbackRegistrationFailed();

// The position of one invocation in progress. Any thread may invoke an array (every thread that
// logs invokes the log callbacks), so each invocation keeps its own position, on its own stack.
// A thread's invocations are chained so that Unregister, called from a callback, can move back the
// positions of the invocations of its array that this thread is inside.
struct CallbackInvocation
{
    const void* array;
    int32_t index;
    CallbackInvocation* outer;
};
// The innermost invocation in progress on this thread, null when none.
inline thread_local CallbackInvocation* s_InnermostCallbackInvocation = nullptr;

// A fixed list of plain function pointers, called in registration order. There is no user data:
// each callback receives only the arguments of the invocation.
template<typename F>
class CallbackArrayBase
{
public:
    enum
    {
        kMaxCallback = 64
    };

    // A full array refuses the registration (and says so); duplicates fill separate slots.
    void Register(F callback)
    {
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return;
        }
        m_Callbacks[m_Count++] = callback;
    }

    // Removes the first slot holding the callback; the later ones move down and keep their order.
    void Unregister(F callback)
    {
        for (uint32_t slot = 0; slot < m_Count; ++slot)
        {
            if (m_Callbacks[slot] != callback)
                continue;
            for (uint32_t later = slot + 1; later < m_Count; ++later)
                m_Callbacks[later - 1] = m_Callbacks[later];
            --m_Count;
            m_Callbacks[m_Count] = nullptr;
            // An invocation in progress must not skip the entry that moved into the slot it is at.
            for (CallbackInvocation* invocation = s_InnermostCallbackInvocation; invocation != nullptr;
                 invocation = invocation->outer)
            {
                if (invocation->array == this && static_cast<int32_t>(slot) <= invocation->index)
                    --invocation->index;
            }
            return;
        }
    }

    void Clear()
    {
        for (uint32_t slot = 0; slot < kMaxCallback; ++slot)
            m_Callbacks[slot] = nullptr;
        m_Count = 0;
    }

    bool IsRegistered(F callback) const
    {
        for (uint32_t slot = 0; slot < m_Count; ++slot)
        {
            if (m_Callbacks[slot] == callback)
                return true;
        }
        return false;
    }

    uint32_t GetCount() const { return m_Count; }
    F GetCallback(uint32_t slot) const { return slot < kMaxCallback ? m_Callbacks[slot] : nullptr; }

protected:
    // The count is read again before each call: a callback registered meanwhile runs in this pass,
    // and unregistering adjusts the position so no remaining entry is skipped. Any thread may
    // invoke; registrations carry no lock, so they are made while no other thread invokes.
    template<typename... Args>
    void InvokeAll(Args... arguments)
    {
        CallbackInvocation invocation = { this, 0, s_InnermostCallbackInvocation };
        s_InnermostCallbackInvocation = &invocation;
        for (; invocation.index < static_cast<int32_t>(m_Count); ++invocation.index)
            m_Callbacks[invocation.index](arguments...);
        s_InnermostCallbackInvocation = invocation.outer;
    }

private:
    F m_Callbacks[kMaxCallback] = {};
    uint32_t m_Count = 0;
};

// An array of callbacks that all receive the same arguments.
template<typename... Args>
class CallbackArrayWithArguments : public CallbackArrayBase<void (*)(Args...)>
{
public:
    typedef void (*Callback)(Args...);
    // The argument types are named so references stay references: every callback sees the
    // caller's object, not a copy of it.
    void Invoke(Args... arguments) { this->template InvokeAll<Args...>(arguments...); }
};

// The array of callbacks that take nothing.
class CallbackArray : public CallbackArrayBase<void (*)()>
{
public:
    typedef void (*Callback)();
    void Invoke() { InvokeAll(); }
};
