#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class DirectorPlayer;
class Playable;
class PlayableController;

// The director's stages, each run from its own player-loop slot.
enum DirectorStage
{
    kDirectorStageFixedUpdate = 0,
    kDirectorStageFixedUpdatePostPhysics = 1,
    kDirectorStageUpdate = 2,
    kDirectorStageAnimation = 3,
    kDirectorStagePostAnimation = 4,
    kDirectorStageLateUpdate = 5,
    kDirectorStageReserved = 6,
    kDirectorStageCount = 7
};

enum DirectorUpdateMode
{
    kDirectorUpdateModeDSPClock = 0,
    kDirectorUpdateModeGameTime = 1,
    kDirectorUpdateModeUnscaledGameTime = 2,
    kDirectorUpdateModeManual = 3
};

// One bound graph of one controller, as a stage sees it.
struct DirectorJob
{
    PlayableController* controller;
    DirectorPlayer* player;
    int32_t port;
    Playable* root;
    alignas(8) uint64_t lastTopologyHash;
};

typedef void (*DirectorStageCallback)(const dynamic_array<DirectorJob>& jobs);

struct StageDesc
{
    DirectorStageCallback callback;
    DirectorStage stage;
};

struct AdvanceTimeJob
{
    PlayableController* controller;
};

// The jobs of every player whose stage callback is the same, so a player type processes all of
// its graphs in one call.
struct ProcessFrameJobGroup
{
    DirectorStageCallback callback = nullptr;
    dynamic_array<DirectorJob> jobs { kMemDynamicArray };
};
