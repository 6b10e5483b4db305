#pragma once

// What the rendering binding tests share: every internal call of a class resolves, and each class
// declares the number of calls its group gives it.
#include "Runtime/Bindings/ScriptingDrawState.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

struct ClassCallCount
{
    const char* nameSpace;
    const char* className;
    int calls;
};

template<size_t N>
void ExpectClassesBound(const ClassCallCount (&classes)[N])
{
    for (const ClassCallCount& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), entry.nameSpace, entry.className);
        ASSERT_NE(nullptr, klass) << entry.className;
        const InternalCallCount calls = CountInternalCalls(klass);
        EXPECT_TRUE(calls.unbound.empty()) << entry.className << ": " << JoinNames(calls.unbound);
        EXPECT_EQ(entry.calls, calls.declared) << entry.className;
    }
}

// The element size of a managed value type, for the records that must match the engine's.
inline int ManagedValueSize(const char* nameSpace, const char* className)
{
    MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), nameSpace, className);
    return klass != nullptr ? scripting_class_array_element_size(klass) : -1;
}

// The recording device as the process's device for one test, with no pass set for immediate-mode
// drawing; the previous device and pass are back after it.
class RecordingDeviceBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_PreviousState = GetScriptingDrawState();
        m_Device.reset(new RecordingGfxDevice());
        SetGfxDevice(m_Device.get());
        GetScriptingDrawState() = ScriptingDrawState();
    }
    void TearDown() override
    {
        GetScriptingDrawState() = m_PreviousState;
        SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    ScriptingDrawState m_PreviousState;
};
