#pragma once

#include "Runtime/Audio/Mixer/AudioMixerConstant.h"

#include <vector>

class AudioMixer;
class AudioMixerGroup;
class AudioMixerSnapshot;
class Object;

// Mixer assets the tests, the fuzz seeds and the benchmarks build alike.
namespace AudioMixerFixtures
{
struct GroupRow
{
    const char* name;
    int parent; // -1 for the master, which comes first
};

struct EffectRow
{
    int type;
    uint32_t group;
    uint32_t parameterCount;
    uint32_t sendTarget = audio::mixer::kNoIndex;
    bool hasWetLevel = false;
};

struct ExposedRow
{
    const char* name;
    uint32_t valueIndex;
};

// What a mixer holds. The value array gives each group its volume (2 i, 0 dB) and pitch (2 i + 1,
// 1), then each effect its wet level when it has one and its parameters (0.5), in order.
struct MixerDescription
{
    std::vector<GroupRow> groups;
    std::vector<EffectRow> effects;
    std::vector<const char*> snapshots;
    std::vector<ExposedRow> exposed;
    uint32_t sideChainBuffers = 0;
};

// Master with Music (holding Drums) and SFX below it; a fader on each group and a send from SFX to
// a receive on Music; snapshots "Snapshot" and "Quiet"; Master's and Music's volumes exposed as
// "MasterVolume" and "MusicVolume".
MixerDescription StandardMixer();

// The description's constant, built through the allocator; GUIDs are (1, i, 0, 0) for group i,
// (2, k, 0, 0) for effect k and (3, s, 0, 0) for snapshot s.
audio::mixer::AudioMixerConstant* BuildMixerConstant(
    const MixerDescription& description, kelvora::memory::Allocator& allocator);

// Gives the mixer the description's constant, group objects (children as the tree has them) and
// snapshot objects, the master group and the snapshot list; the start snapshot is left unset.
// Returns the objects made, for the caller to destroy.
std::vector<Object*> FillMixer(AudioMixer& mixer, const MixerDescription& description);
} // namespace AudioMixerFixtures
