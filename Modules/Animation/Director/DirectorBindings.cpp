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

void DirectorPlayer_CUSTOM_SetTimeUpdateMode(DirectorPlayerArg self, int mode)
{
    if (DirectorPlayer* player = self.GetReference())
        player->SetTimeUpdateMode(static_cast<DirectorUpdateMode>(mode));
}

int DirectorPlayer_CUSTOM_GetTimeUpdateMode(DirectorPlayerArg self)
{
    DirectorPlayer* player = self.GetReference();
    return player != nullptr ? static_cast<int>(player->GetTimeUpdateMode()) : 0;
}

// ---- Playable: life ----

int Playable_CUSTOM_GetUniqueIDInternal(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetUniqueID() : 0;
}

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

int Playable_CUSTOM_GenerateUniqueId()
{
    return DirectorManager::GenerateUniqueId();
}

// ---- Playable: weights, time and state ----

void Playable_CUSTOM_SetInputWeightInternal(PlayableArg self, int inputIndex, float weight)
{
    if (Playable* node = self.GetReference())
        node->SetInputWeight(inputIndex, weight);
}

float Playable_CUSTOM_GetInputWeightInternal(PlayableArg self, int index)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetInputWeight(index) : -1.0f;
}

double Playable_Get_Custom_PropTime(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetTime() : 0.0;
}

void Playable_Set_Custom_PropTime(PlayableArg self, double value)
{
    if (Playable* node = self.GetReference())
        node->SetTime(value);
}

int Playable_Get_Custom_PropState(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? static_cast<int>(node->GetPlayState()) : 0;
}

void Playable_Set_Custom_PropState(PlayableArg self, int value)
{
    if (Playable* node = self.GetReference())
        node->SetPlayState(static_cast<PlayState>(value));
}

// ---- Playable: connections ----

bool Playable_CUSTOM_ConnectInternal(PlayableArg source, PlayableArg target, int sourceOutputPort, int targetInputPort)
{
    return Playable::Connect(source.GetPtr(), target.GetPtr(), sourceOutputPort, targetInputPort);
}

void Playable_CUSTOM_DisconnectInternal(PlayableArg target, int inputPort)
{
    Playable::Disconnect(target.GetPtr(), inputPort);
}

MonoObject* Playable_CUSTOM_GetInput(PlayableArg self, int inputPort)
{
    return ManagedPort(self, inputPort, true);
}

MonoArray* Playable_CUSTOM_GetInputs(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? ManagedPortArray(*node, true) : nullptr;
}

int Playable_Get_Custom_PropInputCount(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetInputCount() : 0;
}

int Playable_Get_Custom_PropOutputCount(PlayableArg self)
{
    Playable* node = self.GetReference();
    return node != nullptr ? node->GetOutputCount() : 0;
}

void Playable_CUSTOM_ClearInputs(PlayableArg self)
{
    if (Playable* node = self.GetReference())
        node->ClearInputs();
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
