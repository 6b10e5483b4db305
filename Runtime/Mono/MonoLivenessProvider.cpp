#include "Runtime/Mono/MonoLivenessProvider.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"

namespace
{
class MonoLivenessProvider : public ManagedLivenessProvider
{
public:
    void BeginLivenessCalculation(MarkInstanceIDFunction mark, void* userData) override
    {
        m_Mark = mark;
        m_UserData = userData;
        const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
        // Only wrappers of engine objects name something the collector keeps.
        MonoClass* engineObject = core != nullptr ? core->object : nullptr;
        m_State = engineObject != nullptr && scripting_thread_is_attached()
            ? mono_velto_liveness_calculation_begin(engineObject, 0, &Report, this)
            : nullptr;
    }

    void CalculateLivenessFromStatics() override
    {
        if (m_State != nullptr)
            mono_velto_liveness_calculation_from_statics(m_State);
    }

    void CalculateLivenessFromBehaviour(Object& behaviour) override
    {
        MonoObject* wrapper = reinterpret_cast<MonoObject*>(behaviour.GetCachedScriptingObject());
        if (m_State != nullptr && wrapper != nullptr)
            mono_velto_liveness_calculation_from_root(wrapper, m_State);
    }

    void EndLivenessCalculation() override
    {
        if (m_State != nullptr)
            mono_velto_liveness_calculation_end(m_State);
        m_State = nullptr;
        m_Mark = nullptr;
        m_UserData = nullptr;
    }

    // The script component that knows its script comes with the script runtime; until then no
    // behaviour runs a script.
    int GetScriptInstanceID(Object&) override { return 0; }
    void WillUnloadScriptableObject(Object&) override { }

private:
    static void Report(MonoObject** objects, int count, void* userData)
    {
        MonoLivenessProvider& self = *static_cast<MonoLivenessProvider*>(userData);
        for (int index = 0; index < count; ++index)
        {
            const int instanceID = Scripting::GetInstanceIDFromScriptingWrapper(objects[index]);
            if (instanceID != 0)
                self.m_Mark(instanceID, self.m_UserData);
        }
    }

    LivenessState* m_State = nullptr;
    MarkInstanceIDFunction m_Mark = nullptr;
    void* m_UserData = nullptr;
};

MonoLivenessProvider s_Provider;
} // namespace

ManagedLivenessProvider& GetMonoLivenessProvider()
{
    return s_Provider;
}
