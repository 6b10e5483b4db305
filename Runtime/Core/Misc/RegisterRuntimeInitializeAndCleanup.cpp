#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstdlib>

// Constant-initialised (constexpr constructor, trivial destructor): usable from any static
// initialiser regardless of link order, and never destroyed before the last clean-up.
static RuntimeInitializeAndCleanupRegistry s_GlobalRegistry;

RuntimeInitializeAndCleanupRegistry& RuntimeInitializeAndCleanupRegistry::GetGlobal()
{
    return s_GlobalRegistry;
}

void RuntimeInitializeAndCleanupRegistry::Register(
    RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup, int order, void* userData)
{
    // Registration happens in static initialisers, before logging exists; a full registry is a
    // build fault that must not go unnoticed, so the process ends at once.
    if (m_Count >= kMaxRecords)
        std::_Exit(-1);

    OrderedCallback& record = m_Records[m_Count];
    record.m_Order = order;
    record.m_UserData = userData;
    record.m_Initialize = initialize;
    record.m_Cleanup = cleanup;
    record.m_Initialized = false;
    ++m_Count;
}

void RuntimeInitializeAndCleanupRegistry::ExecuteInitializations()
{
    if (m_Count > 0)
        std::sort(m_Records, m_Records + m_Count);

    // m_Count is read at every step: an initialiser may register further records, which are
    // appended behind the sorted ones and still run in this pass.
    for (int i = 0; i < m_Count; ++i)
    {
        OrderedCallback& record = m_Records[i];
        if (record.m_Initialize == nullptr || record.m_Initialized)
            continue;
        record.m_Initialize(record.m_UserData);
        record.m_Initialized = true;
    }
}

void RuntimeInitializeAndCleanupRegistry::ExecuteCleanup()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        const OrderedCallback& record = m_Records[i];
        if (record.m_Cleanup != nullptr)
            record.m_Cleanup(record.m_UserData);
    }
}
