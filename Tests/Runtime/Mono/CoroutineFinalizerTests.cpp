// The managed wrapper of a coroutine is finalized on the runtime's finalizer thread, which releases
// the native coroutine (the wrapper's finalizer calls CleanupCoroutineGC) while the main thread may
// be dropping that coroutine's last reference.
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Rounds with different delays on the two sides, so that the release meets every step of the
// main thread's clean-up; ThreadSanitizer names any access the two share without a lock, and the
// address checks a coroutine freed twice or used after its free.
const int kRounds = 400;

void Spin(int turns)
{
    for (volatile int i = 0; i < turns; ++i)
    {
    }
}

// The wrapper no longer points at its coroutine: its own finalizer, whenever the collector runs
// it, releases nothing, and the test releases the coroutine from a thread of its own instead (the
// collector's stop of the world cannot run under ThreadSanitizer while a thread waits on a lock).
Coroutine* TakeFromWrapper(MonoObject* wrapper)
{
    Coroutine* coroutine = CoroutineFromManaged(wrapper);
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr");
    void* none = nullptr;
    mono_field_set_value(wrapper, field, &none);
    return coroutine;
}
} // namespace

TEST_F(ScriptComponentTest, AWrapperReleasedWhileItsCoroutineStopsFreesItOnce)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject* gameObject = MakeGameObject("Hero");
    MonoBehaviour* behaviour = AddScript(*gameObject, TestScriptClassIn("TestScripts", "Receiver"));
    for (int round = 0; round < kRounds; ++round)
    {
        // The wrapper is the only managed reference; the queued continuation holds the coroutine.
        MonoObject* wrapper = behaviour->StartCoroutineManaged("Waits", nullptr);
        ASSERT_NE(nullptr, wrapper);
        Coroutine* coroutine = TakeFromWrapper(wrapper);
        ASSERT_NE(nullptr, coroutine);
        std::atomic<bool> go(false);
        std::thread finalizer(
            [&go, coroutine, round]()
            {
                while (!go.load())
                {
                }
                Spin((round / 20 % 20) * 40);
                Coroutine::CleanupCoroutineGC(coroutine);
            });
        go.store(true);
        Spin((round % 20) * 40);
        behaviour->StopAllCoroutines();
        finalizer.join();
        EXPECT_TRUE(behaviour->GetActiveCoroutines().empty());
    }
}
