#include "Modules/Animation/Runtime/ControllerMemory.h"

#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/OffsetRecordArray.h"
#include "Modules/Animation/Runtime/ValueArray.h"

#include <algorithm>

namespace kelvora
{
namespace
{
template<typename T>
uint32_t ControllerArrayCount(const OffsetPtr<T>& array, uint32_t count)
{
    return array.IsNull() ? 0 : count;
}

// count null pointers; null when memory runs out (or for 0).
template<typename T>
T** AllocateControllerPointers(uint32_t count, memory::Allocator& allocator)
{
    return count == 0 ? nullptr : allocator.ConstructArray<T*>(count, nullptr);
}
} // namespace

namespace statemachine
{
uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& constant)
{
    uint32_t most = 0;
    for (uint32_t s = 0; s < ControllerArrayCount(constant.m_StateConstantArray, constant.m_StateConstantCount); ++s)
    {
        const StateConstant* state = constant.m_StateConstantArray[s].Get();
        if (state == nullptr)
            continue;
        for (uint32_t t = 0; t < ControllerArrayCount(state->m_BlendTreeConstantArray, state->m_BlendTreeConstantCount);
             ++t)
        {
            const animation::BlendTreeConstant* tree = state->m_BlendTreeConstantArray[t].Get();
            if (tree != nullptr)
                most = std::max(most, ControllerArrayCount(tree->m_NodeArray, tree->m_NodeCount));
        }
    }
    return most;
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* constant, memory::Allocator& allocator)
{
    StateMachineMemory* memory = allocator.Construct<StateMachineMemory>(4);
    if (memory == nullptr || constant == nullptr)
        return memory;
    memory->m_CurrentStateIndex = constant->m_DefaultState;
    if (constant->m_MotionSetCount != 0)
    {
        memory->m_MotionSetAutoWeightArray.Set(allocator.ConstructArray<float>(constant->m_MotionSetCount, 0.0f, 4));
        if (memory->m_MotionSetAutoWeightArray.IsNull())
        {
            allocator.Deallocate(memory);
            return nullptr;
        }
        memory->m_MotionSetCount = constant->m_MotionSetCount;
    }
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray);
    allocator.Deallocate(memory);
}

StateWorkspace* CreateStateWorkspace(
    uint32_t motionSetCount, uint32_t nodeCount, uint32_t outputEntries, memory::Allocator& allocator)
{
    StateWorkspace* workspace = allocator.Construct<StateWorkspace>();
    if (workspace == nullptr || motionSetCount == 0)
        return workspace;
    workspace->m_MotionSetCount = motionSetCount;
    workspace->m_BlendTreeInputs = AllocateControllerPointers<animation::BlendTreeInput>(motionSetCount, allocator);
    workspace->m_BlendTreeOutputs = AllocateControllerPointers<animation::BlendTreeOutput>(motionSetCount, allocator);
    workspace->m_BlendTreeWorkspaces
        = AllocateControllerPointers<animation::BlendTreeWorkspace>(motionSetCount, allocator);
    bool built = workspace->m_BlendTreeInputs != nullptr && workspace->m_BlendTreeOutputs != nullptr
        && workspace->m_BlendTreeWorkspaces != nullptr;
    for (uint32_t i = 0; built && i < motionSetCount; ++i)
    {
        workspace->m_BlendTreeInputs[i] = animation::CreateBlendTreeInput(allocator);
        workspace->m_BlendTreeOutputs[i] = animation::CreateBlendTreeOutput(outputEntries, allocator);
        workspace->m_BlendTreeWorkspaces[i] = animation::CreateBlendTreeWorkspace(nodeCount, allocator);
        built = workspace->m_BlendTreeInputs[i] != nullptr && workspace->m_BlendTreeOutputs[i] != nullptr
            && workspace->m_BlendTreeWorkspaces[i] != nullptr;
    }
    if (!built)
    {
        DestroyStateWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        if (workspace->m_BlendTreeInputs != nullptr)
            animation::DestroyBlendTreeInput(workspace->m_BlendTreeInputs[i], allocator);
        if (workspace->m_BlendTreeOutputs != nullptr)
            animation::DestroyBlendTreeOutput(workspace->m_BlendTreeOutputs[i], allocator);
        if (workspace->m_BlendTreeWorkspaces != nullptr)
            animation::DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaces[i], allocator);
    }
    allocator.Deallocate(workspace->m_BlendTreeInputs);
    allocator.Deallocate(workspace->m_BlendTreeOutputs);
    allocator.Deallocate(workspace->m_BlendTreeWorkspaces);
    allocator.Deallocate(workspace);
}

StateMachineWorkspace* CreateStateMachineWorkspace(
    const StateMachineConstant* constant, uint32_t outputEntries, memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = allocator.Construct<StateMachineWorkspace>();
    if (workspace == nullptr)
        return nullptr;
    const uint32_t motionSets = constant != nullptr ? constant->m_MotionSetCount : 0;
    workspace->m_StateWorkspace = CreateStateWorkspace(motionSets, outputEntries, outputEntries, allocator);
    if (workspace->m_StateWorkspace == nullptr)
    {
        allocator.Deallocate(workspace);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    DestroyStateWorkspace(workspace->m_StateWorkspace, allocator);
    allocator.Deallocate(workspace);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant*, uint32_t, memory::Allocator& allocator)
{
    return allocator.Construct<StateMachineOutput>();
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    allocator.Deallocate(output);
}

StateOutput* CreateStateOutput(const StateConstant*, memory::Allocator& allocator)
{
    return allocator.Construct<StateOutput>();
}

void DestroyStateOutput(StateOutput* output, memory::Allocator& allocator)
{
    allocator.Deallocate(output);
}
} // namespace statemachine

namespace animation
{
ControllerInput* CreateControllerInput(const ControllerConstant* constant, memory::Allocator& allocator)
{
    ControllerInput* input = allocator.Construct<ControllerInput>();
    const uint32_t layers
        = constant != nullptr ? ControllerArrayCount(constant->m_LayerArray, constant->m_LayerCount) : 0;
    if (input == nullptr || layers == 0)
        return input;
    input->m_GotoStates = allocator.ConstructArray<GotoStateRecord>(layers, GotoStateRecord());
    if (input->m_GotoStates == nullptr)
    {
        allocator.Deallocate(input);
        return nullptr;
    }
    input->m_LayerCount = layers;
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (input == nullptr)
        return;
    allocator.Deallocate(input->m_GotoStates);
    allocator.Deallocate(input);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = allocator.Construct<ControllerMemory>(4);
    if (memory == nullptr || constant == nullptr)
        return memory;
    const uint32_t machines = ControllerArrayCount(constant->m_StateMachineArray, constant->m_StateMachineCount);
    const uint32_t layers = ControllerArrayCount(constant->m_LayerArray, constant->m_LayerCount);
    bool built = SetOffsetRecordArray<statemachine::StateMachineMemory>(
        memory->m_StateMachineMemory, memory->m_StateMachineCount, nullptr, machines, allocator);
    for (uint32_t i = 0; built && i < machines; ++i)
    {
        memory->m_StateMachineMemory[i].Set(
            statemachine::CreateStateMachineMemory(constant->m_StateMachineArray[i].Get(), allocator));
        built = !memory->m_StateMachineMemory[i].IsNull();
    }
    if (built && layers != 0)
    {
        memory->m_LayerWeights.Set(allocator.ConstructArray<float>(layers, 0.0f, 4));
        built = !memory->m_LayerWeights.IsNull();
        if (built)
        {
            memory->m_LayerCount = layers;
            for (uint32_t i = 0; i < layers; ++i)
            {
                const LayerConstant* layer = constant->m_LayerArray[i].Get();
                memory->m_LayerWeights[i] = layer != nullptr ? layer->m_DefaultWeight : 0.0f;
            }
        }
    }
    if (built)
    {
        memory->m_Values.Set(CreateValueArray(constant->m_Values.Get(), allocator));
        built = !memory->m_Values.IsNull();
        if (built && constant->m_DefaultValues.Get() != nullptr)
            ValueArrayCopy(constant->m_DefaultValues.Get(), memory->m_Values.Get());
    }
    if (!built)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < ControllerArrayCount(memory->m_StateMachineMemory, memory->m_StateMachineCount); ++i)
        statemachine::DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    allocator.Deallocate(memory->m_StateMachineMemory);
    allocator.Deallocate(memory->m_LayerWeights);
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = allocator.Construct<ControllerWorkspace>();
    if (workspace == nullptr || constant == nullptr)
        return workspace;
    const uint32_t machines = ControllerArrayCount(constant->m_StateMachineArray, constant->m_StateMachineCount);
    uint32_t motionSets = 0;
    for (uint32_t i = 0; i < machines; ++i)
        if (const statemachine::StateMachineConstant* machine = constant->m_StateMachineArray[i].Get())
            motionSets = std::max(motionSets, machine->m_MotionSetCount);

    bool built = true;
    if (machines != 0)
    {
        workspace->m_StateMachineWorkspaces
            = AllocateControllerPointers<statemachine::StateMachineWorkspace>(machines, allocator);
        workspace->m_StateMachineOutputs
            = AllocateControllerPointers<statemachine::StateMachineOutput>(machines, allocator);
        workspace->m_StateMachineCount = machines;
        built = workspace->m_StateMachineWorkspaces != nullptr && workspace->m_StateMachineOutputs != nullptr;
    }
    for (uint32_t i = 0; built && i < machines; ++i)
    {
        const statemachine::StateMachineConstant* machine = constant->m_StateMachineArray[i].Get();
        const uint32_t nodes = machine != nullptr ? statemachine::GetMaxBlendTreeNodeCount(*machine) : 0;
        workspace->m_StateMachineOutputs[i] = statemachine::CreateStateMachineOutput(machine, nodes, allocator);
        workspace->m_StateMachineWorkspaces[i] = statemachine::CreateStateMachineWorkspace(machine, nodes, allocator);
        built = workspace->m_StateMachineOutputs[i] != nullptr && workspace->m_StateMachineWorkspaces[i] != nullptr;
    }
    if (built && motionSets != 0)
    {
        workspace->m_MotionSetWeights = allocator.ConstructArray<float>(motionSets, 0.0f);
        workspace->m_MotionSetCount = workspace->m_MotionSetWeights != nullptr ? motionSets : 0;
        built = workspace->m_MotionSetWeights != nullptr;
    }
    // One reset flag a bool or trigger value.
    const ValueArrayConstant* values = constant->m_Values.Get();
    uint32_t resets = 0;
    for (uint32_t i = 0; values != nullptr && i < ControllerArrayCount(values->m_ValueArray, values->m_Count); ++i)
        resets += values->m_ValueArray[i].m_Type == kBoolType || values->m_ValueArray[i].m_Type == kTriggerType;
    if (built && resets != 0)
    {
        workspace->m_TriggerResets = allocator.ConstructArray<uint8_t>(resets, 0);
        workspace->m_TriggerResetCount = workspace->m_TriggerResets != nullptr ? resets : 0;
        built = workspace->m_TriggerResets != nullptr;
    }
    if (!built)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        if (workspace->m_StateMachineOutputs != nullptr)
            statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], allocator);
        if (workspace->m_StateMachineWorkspaces != nullptr)
            statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], allocator);
    }
    allocator.Deallocate(workspace->m_StateMachineOutputs);
    allocator.Deallocate(workspace->m_StateMachineWorkspaces);
    allocator.Deallocate(workspace->m_MotionSetWeights);
    allocator.Deallocate(workspace->m_TriggerResets);
    allocator.Deallocate(workspace);
}
} // namespace animation
} // namespace kelvora
