#include "Modules/Animation/Director/Playable.h"

#include "Modules/Animation/Director/ConnectionPool.h"
#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Director/PlayableScriptCalls.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> s_PlayableUniqueIDs { 0 };

// 1, 2, ...; after two thousand million nodes the count starts again at 1, never at 0.
int NextPlayableUniqueID()
{
    const uint32_t count = s_PlayableUniqueIDs.fetch_add(1, std::memory_order_relaxed);
    return static_cast<int>(count % 0x7FFFFFFFu) + 1;
}
} // namespace

Playable::Playable(MonoClass* klass)
    : Playable(static_cast<MonoObject*>(nullptr))
{
    if (klass != nullptr)
        AttachScriptInstance(scripting_object_new(klass));
}

Playable::Playable(MonoObject* instance)
    : m_ScriptInstance(nullptr)
    , m_Connections(DirectorManager::GetConnectionPool().Allocate(0))
    , m_PlayState(kPlayStatePlaying)
    , m_ScriptMethodsIndex(-1)
    , m_GCHandle(0)
    , m_UniqueID(NextPlayableUniqueID())
{
    m_Connections->m_Outputs.push_back(PortConnection { 0.0f, nullptr });
    if (instance != nullptr)
        AttachScriptInstance(instance);
}

Playable::~Playable()
{
    DirectorManager::GetConnectionPool().Free(m_Connections);
    m_Connections = nullptr;
}

void Playable::AttachScriptInstance(MonoObject* instance)
{
    if (instance == nullptr)
        return;
    m_ScriptInstance = instance;
    m_GCHandle = scripting_gchandle_new(instance);
    DirectorManager& manager = GetDirectorManager();
    manager.ScheduleForInsertion(this);
    m_ScriptMethodsIndex = manager.CacheScriptingMethodsForClass(scripting_object_get_class(instance));
}

void Playable::DeallocateResources()
{
    if (m_GCHandle != 0)
        scripting_gchandle_free(m_GCHandle);
    m_GCHandle = 0;
}

void Playable::ScheduleForDestruction()
{
    GetDirectorManager().ScheduleForDestruction(this);
}

// ---- connections ----

bool Playable::Connect(Playable* source, Playable* target, int sourcePort, int targetPort)
{
    if (IsRealPlayable(target) && !target->SetInputConnection(source, targetPort))
        return false;
    if (source == nullptr)
        return true;
    return source->SetOutputConnection(target, sourcePort);
}

bool Playable::SetInputConnection(Playable* source, int port)
{
    dynamic_array<PortConnection>& inputs = m_Connections->m_Inputs;
    ++m_InputsVersion;
    if (port == -1)
    {
        if (inputs.size() + 1 >= inputs.capacity())
            m_Connections = DirectorManager::GetConnectionPool().SwitchBucket(m_Connections);
        m_Connections->m_Inputs.push_back(PortConnection { 1.0f, source });
        return true;
    }
    if (port < 0 || port >= static_cast<int>(inputs.size()) || inputs[port].playable == kPlayerOutputMarker)
        return false;
    inputs[port].playable = source;
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int port)
{
    if (port == -1)
        port = 0;
    dynamic_array<PortConnection>& outputs = m_Connections->m_Outputs;
    if (port < 0 || port >= static_cast<int>(outputs.size()))
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (IsRealPlayable(outputs[port].playable))
    {
        ErrorStringMsg("Cannot connect output %d, it is already connected, the tree topology will be invalid. "
                       "Disconnect it first",
            port);
        return false;
    }
    outputs[port].playable = target;
    return true;
}

void Playable::Disconnect(Playable* target, int inputPort)
{
    if (target == nullptr)
        return;
    dynamic_array<PortConnection>& inputs = target->m_Connections->m_Inputs;
    if (static_cast<unsigned>(inputPort) >= inputs.size())
    {
        ErrorStringMsg("Attempt to disconnect invalid input (%d)", inputPort);
        return;
    }
    Playable* source = inputs[inputPort].playable;
    if (IsRealPlayable(source) && !source->m_Connections->m_Outputs.empty())
        source->m_Connections->m_Outputs[0].playable = nullptr;
    inputs[inputPort].playable = nullptr;
    ++target->m_InputsVersion;
}

void Playable::ClearInputs()
{
    for (int port = 0; port < GetInputCount(); ++port)
        Disconnect(this, port);
    ConnectionPool& pool = DirectorManager::GetConnectionPool();
    ConnectionList* fresh = pool.Allocate(0);
    ConnectionPool::CopyPorts(fresh->m_Outputs, m_Connections->m_Outputs);
    pool.Free(m_Connections);
    m_Connections = fresh;
    ++m_InputsVersion;
}

void Playable::SetInputWeight(int port, float weight)
{
    if (static_cast<unsigned>(port) >= m_Connections->m_Inputs.size() || weight < 0.0f)
        return;
    m_Connections->m_Inputs[port].weight = weight;
}

float Playable::GetInputWeight(int port) const
{
    if (static_cast<unsigned>(port) >= m_Connections->m_Inputs.size())
        return -1.0f;
    return m_Connections->m_Inputs[port].weight;
}

int Playable::GetInputCount() const
{
    return static_cast<int>(m_Connections->m_Inputs.size());
}

int Playable::GetOutputCount() const
{
    return static_cast<int>(m_Connections->m_Outputs.size());
}

const PortConnection& Playable::GetInput(int port) const
{
    return m_Connections->m_Inputs[port];
}

const PortConnection& Playable::GetOutput(int port) const
{
    return m_Connections->m_Outputs[port];
}

MonoObject* Playable::GetScriptInstance(Playable* playable)
{
    return IsRealPlayable(playable) ? playable->m_ScriptInstance : nullptr;
}

// ---- frame and state ----

void Playable::SetTime(double time)
{
    if (m_ScriptMethodsIndex > 0)
    {
        const PlayableMethods& methods = GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex);
        // A script that does not take the time does not pass it on either.
        if (!CallScriptOnSetTime(methods, m_ScriptInstance, static_cast<float>(time)))
            return;
    }
    for (int port = 0; port < GetInputCount(); ++port)
        if (Playable* source = m_Connections->m_Inputs[port].playable; IsRealPlayable(source))
            source->SetTime(time);
}

void Playable::SetPlayState(PlayState state)
{
    m_PlayState = state;
    if (m_ScriptMethodsIndex > 0)
    {
        const PlayableMethods& methods = GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex);
        if (!CallScriptOnSetPlayState(methods, m_ScriptInstance, state))
            return;
    }
    for (int port = 0; port < GetInputCount(); ++port)
        if (Playable* source = m_Connections->m_Inputs[port].playable; IsRealPlayable(source))
            source->SetPlayState(state);
}

void Playable::SetData(uint64_t value, void* pointer)
{
    for (int port = 0; port < GetInputCount(); ++port)
        if (Playable* source = m_Connections->m_Inputs[port].playable; IsRealPlayable(source))
            source->SetData(value, pointer);
}

void Playable::PrepareFrame(const FrameData& frameData, Playable*)
{
    if (m_ScriptMethodsIndex > 0)
        CallScriptPrepareFrame(
            GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex), m_ScriptInstance, frameData);
}

void Playable::Process(int, const FrameData& frameData, DirectorPlayer*, void*)
{
    if (m_ScriptMethodsIndex == 0 && m_ScriptInstance != nullptr)
        m_ScriptMethodsIndex
            = GetDirectorManager().CacheScriptingMethodsForClass(scripting_object_get_class(m_ScriptInstance));
    if (m_ScriptMethodsIndex > 0)
        CallScriptProcessFrame(
            GetDirectorManager().GetScriptMethods(m_ScriptMethodsIndex), m_ScriptInstance, frameData);
}

void Playable::PrepareFrameVisitor(
    const FrameData& frameData, Playable* node, Playable* parent, DirectorPlayer*, int, void*)
{
    node->PrepareFrame(frameData, parent);
}

void Playable::ProcessVisitor(
    const FrameData& frameData, Playable* node, Playable*, DirectorPlayer* player, int port, void* user)
{
    node->Process(port, frameData, player, user);
}
