#pragma once

#include <cstdint>

class Playable;
typedef struct _MonoObject MonoObject;

enum PlayState
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1
};

// One port of a node: for an input the source and its mixing weight, for an output the consumer
// (whose weight is never read).
struct PortConnection
{
    float weight;
    Playable* playable;
};

// Written into a root's output when the root is bound to a player; it is never a real node, so
// every walk and connection rule compares with it before touching the pointer.
Playable* const kPlayerOutputMarker = reinterpret_cast<Playable*>(static_cast<uintptr_t>(2));

// Seconds plus a tick count at a tick rate. Nothing sets a rate, so time stays continuous.
struct PlayableTime
{
    double time;
    uint64_t ticks;
    uint32_t rate;
};

// The clock of one controller.
struct FrameData
{
    enum Flags
    {
        kTopologyChanged = 1
    };

    uint32_t m_FrameID = 0;
    PlayableTime m_CurrentTime = { 0.0, 0, 0 };
    PlayableTime m_LastTime = { 0.0, 0, 0 };
    float m_TimeScale = 1.0f;
    uint8_t m_Multithreadable = 0;
    uint32_t m_Flags = 0;
    MonoObject* m_UserData = nullptr;

    // Moves the clock forward by delta from current, counting the frame.
    void Tick(const PlayableTime& current, const PlayableTime& delta);
};

// The by-value record a script's "PrepareFrame" and "ProcessFrame" receive. Its layout is the
// managed one: the id, padding to 8, both times, the scale, then padding to a multiple of 8.
struct ScriptFrameData
{
    uint32_t frameID;
    uint32_t padding;
    double currentTime;
    double lastTime;
    float timeScale;
    uint32_t tailPadding;
};
static_assert(sizeof(ScriptFrameData) == 32, "the managed frame record is 32 bytes");

ScriptFrameData MakeScriptFrameData(const FrameData& frameData);
