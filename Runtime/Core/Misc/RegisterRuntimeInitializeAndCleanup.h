#pragma once

// Engine singletons allocate through the labelled memory manager, so they cannot be built by the
// platform's static constructors in link order. Each translation unit records an (initialise,
// clean-up) pair with an order number instead; start-up runs the initialisers by ascending order,
// shut-down runs the clean-ups in the reverse of that order.

typedef void (*RuntimeCallbackFunction)(void* userData);

// One record of the registry. Records compare by order number alone.
struct OrderedCallback
{
    int m_Order;
    void* m_UserData;
    RuntimeCallbackFunction m_Initialize; // null: nothing runs at start-up
    RuntimeCallbackFunction m_Cleanup; // null: nothing runs at shut-down
    bool m_Initialized; // set once m_Initialize has run

    bool operator<(const OrderedCallback& other) const { return m_Order < other.m_Order; }
};

// The record store and its two passes. The engine uses one process-wide instance (GetGlobal);
// tests build their own so that they neither see nor disturb the engine's records.
class RuntimeInitializeAndCleanupRegistry
{
public:
    enum
    {
        kMaxRecords = 350
    };

    // constexpr so that the process-wide instance is ready before any static initialiser runs.
    // The records are brace-initialised on purpose: GCC turns "m_Records()" into code that runs
    // in link order, which would wipe the records registered by files initialised before this one.
    constexpr RuntimeInitializeAndCleanupRegistry()
        : m_Records {}
        , m_Count(0)
    {
    }

    // Appends a record; a record beyond kMaxRecords ends the process with exit status -1.
    void Register(RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup, int order, void* userData);

    // Sorts by order and runs every initialiser that has not run yet, including records
    // registered by an initialiser during this pass.
    void ExecuteInitializations();

    // Runs every clean-up from the last record to the first, whether or not its initialiser ran.
    void ExecuteCleanup();

    int GetRecordCount() const { return m_Count; }
    const OrderedCallback& GetRecord(int index) const { return m_Records[index]; }

    static RuntimeInitializeAndCleanupRegistry& GetGlobal();

private:
    OrderedCallback m_Records[kMaxRecords];
    int m_Count;
};

// The interface the engine calls: the static functions work on the process-wide registry, and a
// static object of this type registers a plain pair of functions from its translation unit.
class RegisterRuntimeInitializeAndCleanup
{
public:
    typedef RuntimeCallbackFunction CallbackFunction;

    RegisterRuntimeInitializeAndCleanup(
        CallbackFunction initialize, CallbackFunction cleanup, int order = 0, void* userData = nullptr)
    {
        Register(initialize, cleanup, order, userData);
    }

    static void Register(CallbackFunction initialize, CallbackFunction cleanup, int order = 0, void* userData = nullptr)
    {
        RuntimeInitializeAndCleanupRegistry::GetGlobal().Register(initialize, cleanup, order, userData);
    }
    static void ExecuteInitializations() { RuntimeInitializeAndCleanupRegistry::GetGlobal().ExecuteInitializations(); }
    static void ExecuteCleanup() { RuntimeInitializeAndCleanupRegistry::GetGlobal().ExecuteCleanup(); }
};
