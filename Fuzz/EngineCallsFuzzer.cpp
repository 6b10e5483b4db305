// The values scripts pass to the engine's API: the input's bytes handed to a script
// (Fuzz/Scripts/EngineCalls.cs) that reads them as a run of calls with chosen arguments, on a mesh
// (vertex arrays, index lists, sub-meshes), a texture (sizes, pixel arrays and blocks), a render
// texture, draws and blits, a command buffer, physics queries over a world of the default settings
// and navigation queries over a flat tile. Each call ends in its result, an exception the API
// throws or the engine's error, never a crash or a read or write outside an array.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/ScriptFuzzSupport.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshManager.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

#include <cstdlib>
#include <cstring>

namespace
{
const unsigned kInputsPerCollection = 16;

// The managers the calls reach, made once for the process where the runtime's start left none.
void PrepareWorld()
{
    if (GetManagerPtrFromContext(kPhysicsManager) == nullptr)
    {
        PhysicsManager* physics = VELTO_NEW(PhysicsManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(physics);
        physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, physics);
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    if (GetNavMeshManagerPtr() == nullptr)
        InitializeNavMeshManager();
    NavMeshData* data
        = static_cast<NavMeshData*>(Object::Produce(kClassIDNavMeshData, 0, kMemBaseObject, kCreateObjectDefault));
    NavMeshFixtures::FillNavMeshData(*data, { NavMeshFixtures::GridTile(0, 0, 10.0f, 4) });
    GetNavMeshManager().LoadData(*data);
    FuzzBeginRecordingDevice();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzStartScriptRuntime())
        std::abort(); // the target needs the fuzz scripts; a missing game folder is a build fault
    static const bool s_Prepared = (PrepareWorld(), true);
    (void)s_Prepared;
    ScriptingInvocation invocation("Assembly-CSharp.dll", "FuzzScripts", "EngineCalls", "Run");
    if (invocation.method.IsNull())
        std::abort();
    MonoArray* bytes = scripting_array_new(mono_get_byte_class(), 1, size);
    if (size > 0)
        memcpy(scripting_array_element_ptr(bytes, 0, 1), data, size);
    invocation.arguments.AddArray(bytes);
    invocation.logException = false;
    invocation.Invoke();
    // The script answers every call's exception itself: one that leaves it is the script's fault.
    if (invocation.exception != nullptr)
        std::abort();
    // Pixel blocks read into arrays leave tens of megabytes of garbage an input; the collector,
    // left to itself, grows its heap past the run's memory limit before it takes them back.
    static unsigned s_Inputs = 0;
    if (++s_Inputs % kInputsPerCollection == 0)
        mono_gc_collect(mono_gc_max_generation());
    return 0;
}
