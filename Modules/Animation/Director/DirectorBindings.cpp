// The internal calls of the managed director player and playable graph nodes.
#include "DirectorPlayerBindings.gen.h"
#include "PlayableBindings.gen.h"

#include "Modules/Animation/Director/ConnectionPool.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include <cstdint>
#include <vector>

namespace
{
typedef ScriptingObjectWithIntPtrField<Playable> PlayableArg;
typedef ReadOnlyScriptingObjectOfType<DirectorPlayer> DirectorPlayerArg;

MonoClass* ManagedPlayableClass()
{
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    return classes != nullptr ? classes->playable : nullptr;
}

// The managed objects of the nodes on one side of a node; empty slots and purely native nodes
// give null.
std::vector<MonoObject*> ManagedPorts(const Playable& node, bool inputs)
{
    const int count = inputs ? node.GetInputCount() : node.GetOutputCount();
    std::vector<MonoObject*> objects(static_cast<size_t>(count), nullptr);
    for (int port = 0; port < count; ++port)
        objects[size_t(port)]
            = Playable::GetScriptInstance(inputs ? node.GetInput(port).playable : node.GetOutput(port).playable);
    return objects;
}

MonoArray* ManagedPortArray(const Playable& node, bool inputs)
{
    const std::vector<MonoObject*> objects = ManagedPorts(node, inputs);
    MonoArray* array
        = scripting_array_new(ManagedPlayableClass(), static_cast<int>(sizeof(MonoObject*)), objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, objects[i]);
    return array;
}

void FillManagedPortList(PlayableArg self, MonoObject* list, bool inputs)
{
    Playable* node = self.GetReference();
    if (node == nullptr)
        return;
    if (list == nullptr)
    {
        Scripting::RaiseArgumentException("The results list cannot be null");
        return;
    }
    const std::vector<MonoObject*> objects = ManagedPorts(*node, inputs);
    FillScriptingListFromSimpleObjects(
        list, ManagedPlayableClass(), objects.empty() ? nullptr : objects.data(), static_cast<int>(objects.size()));
}

MonoObject* ManagedPort(PlayableArg self, int port, bool inputs)
{
    Playable* node = self.GetReference();
    if (node == nullptr)
        return nullptr;
    const int count = inputs ? node->GetInputCount() : node->GetOutputCount();
    if (port < 0 || port >= count)
        return nullptr;
    return Playable::GetScriptInstance(inputs ? node->GetInput(port).playable : node->GetOutput(port).playable);
}
} // namespace

// ---- DirectorPlayer ----

void DirectorPlayer_CUSTOM_PlayInternal(DirectorPlayerArg self, PlayableArg playable, MonoObject* customData)
{
    if (DirectorPlayer* player = self.GetReference())
        player->Play(playable.GetPtr(), customData);
}

// ---- Playable: life ----

void Playable_CUSTOM_ReleaseEnginePlayable(PlayableArg self)
{
    Playable* node = self.GetPtr();
    if (node == nullptr)
        return;
    // Cleared first, so nothing the destruction runs can reach the node through the script.
    self.SetPtr(nullptr);
    node->ScheduleForDestruction();
}

void Playable_CUSTOM_InstantiateEnginePlayable(PlayableArg self)
{
    // A second call would leak the first node; the object keeps the one it has.
    if (self.IsNull() || self.GetPtr() != nullptr)
        return;
    self.SetPtr(VELTO_NEW(Playable, kMemDirector)(self.GetScriptingObject()));
}

// ---- Playable: weights, time and state ----

float Playable_CUSTOM_GetInputWeightInternal(PlayableArg self, int index)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetInputWeight(index) : -1.0f;
}

// ---- Playable: connections ----

MonoObject* Playable_CUSTOM_GetInput(PlayableArg self, int inputPort)
{
    return ManagedPort(self, inputPort, true);
}

MonoArray* Playable_CUSTOM_GetInputs(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? ManagedPortArray(*node, true) : nullptr;
}

MonoObject* Playable_CUSTOM_GetOutput(PlayableArg self, int outputPort)
{
    return ManagedPort(self, outputPort, false);
}

MonoArray* Playable_CUSTOM_GetOutputs(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? ManagedPortArray(*node, false) : nullptr;
}

void Playable_CUSTOM_GetInputsInternal(PlayableArg self, MonoObject* list)
{
    FillManagedPortList(self, list, true);
}

void Playable_CUSTOM_GetOutputsInternal(PlayableArg self, MonoObject* list)
{
    FillManagedPortList(self, list, false);
}
