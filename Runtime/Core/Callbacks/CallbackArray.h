#pragma once

#include <cstdint>

// Logged when an array is full; kept out of line so this header stays free of the logging.
void ReportCallbackRegistrationFailed();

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
            if (m_InvokeIndex >= 0 && static_cast<int32_t>(slot) <= m_InvokeIndex)
                --m_InvokeIndex;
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
    // and unregistering adjusts the cursor so no remaining entry is skipped.
    template<typename... Args>
    void InvokeAll(Args... arguments)
    {
        const int32_t outerIndex = m_InvokeIndex;
        for (m_InvokeIndex = 0; m_InvokeIndex < static_cast<int32_t>(m_Count); ++m_InvokeIndex)
            m_Callbacks[m_InvokeIndex](arguments...);
        m_InvokeIndex = outerIndex;
    }

private:
    F m_Callbacks[kMaxCallback] = {};
    uint32_t m_Count = 0;
    // Slot being called by the invocation in progress, -1 when none runs.
    int32_t m_InvokeIndex = -1;
};

// An array of callbacks that all receive the same arguments.
template<typename... Args>
class CallbackArrayWithArguments : public CallbackArrayBase<void (*)(Args...)>
{
public:
    typedef void (*Callback)(Args...);
    void Invoke(Args... arguments) { this->InvokeAll(arguments...); }
};

// The array of callbacks that take nothing.
class CallbackArray : public CallbackArrayBase<void (*)()>
{
public:
    typedef void (*Callback)();
    void Invoke() { InvokeAll(); }
};
