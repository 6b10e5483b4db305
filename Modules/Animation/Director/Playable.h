#pragma once

#include "Modules/Animation/Director/PlayableTypes.h"

#include <cstdint>

struct ConnectionList;
class AnimationPlayable;
class DirectorPlayer;
typedef struct _MonoClass MonoClass;

// A node of a playable graph: weighted inputs from source nodes and one output to the node (or
// player) that consumes it. A node may carry a managed script instance whose overridden
// "PrepareFrame", "ProcessFrame", "OnSetTime" and "OnSetPlayState" run at the matching points.
class Playable
{
public:
    // A purely native node when klass is null; otherwise a script instance of klass is made.
    explicit Playable(MonoClass* klass = nullptr);
    explicit Playable(MonoObject* instance);
    virtual ~Playable();

    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsMultithreadable() const { return m_ScriptMethodsIndex == -1; }
    virtual void PrepareFrame(const FrameData& frameData, Playable* parent);
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(PlayState state);
    virtual PlayState GetPlayState() const { return m_PlayState; }
    virtual void SetData(uint64_t value, void* pointer);
    virtual void Process(int port, const FrameData& frameData, DirectorPlayer* player, void* user);
    virtual void DeallocateResources();
    virtual bool SetInputConnection(Playable* source, int port);
    virtual bool SetOutputConnection(Playable* target, int port);
    // The animation side of the node without a run-time type query or a virtual call: graphs are
    // walked every frame, several times a port.
    AnimationPlayable* AsAnimationPlayable() const { return m_AnimationSide; }

    // The input side is made first and stays when the output side fails.
    static bool Connect(Playable* source, Playable* target, int sourcePort, int targetPort);
    static void Disconnect(Playable* target, int inputPort);
    static MonoObject* GetScriptInstance(Playable* playable);

    void ClearInputs();
    void SetInputWeight(int port, float weight);
    float GetInputWeight(int port) const;

    // Hands the node to the director, which destroys it at the start of its next stage.
    void ScheduleForDestruction();

    int GetInputCount() const;
    // Grows with every change of which node sits on which input port and of the number of ports
    // (a weight is no such change): a node that keeps what it found on its inputs compares it.
    uint32_t GetInputsVersion() const { return m_InputsVersion; }
    int GetOutputCount() const;
    const PortConnection& GetInput(int port) const;
    const PortConnection& GetOutput(int port) const;
    const ConnectionList& GetConnections() const { return *m_Connections; }
    ConnectionList& GetConnections() { return *m_Connections; }
    MonoObject* GetScriptInstance() const { return m_ScriptInstance; }
    int16_t GetScriptMethodsIndex() const { return m_ScriptMethodsIndex; }
    uint32_t GetGCHandle() const { return m_GCHandle; }
    // Scripts compare nodes by this number: given once per node from a process-wide count, never
    // 0, so it never stands for an address cut to 32 bits.
    int GetUniqueID() const { return m_UniqueID; }

    static void PrepareFrameVisitor(
        const FrameData& frameData, Playable* node, Playable* parent, DirectorPlayer* player, int port, void* user);
    static void ProcessVisitor(
        const FrameData& frameData, Playable* node, Playable* parent, DirectorPlayer* player, int port, void* user);

    // Ties a node made natively to the script object that stands for it (nodes whose class has no
    // constructor taking the instance).
    void AttachScriptInstance(MonoObject* instance);

protected:
    // Set by the animation node's constructor to itself.
    AnimationPlayable* m_AnimationSide = nullptr;

private:
    MonoObject* m_ScriptInstance;
    ConnectionList* m_Connections;
    PlayState m_PlayState;
    int16_t m_ScriptMethodsIndex;
    uint32_t m_GCHandle;
    int m_UniqueID;
    uint32_t m_InputsVersion = 0;
};

// Whether p is a real node, neither empty nor the player marker.
inline bool IsRealPlayable(const Playable* p)
{
    return p != nullptr && p != kPlayerOutputMarker;
}
