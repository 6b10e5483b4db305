// The audio filters, the reverb zone and the sample clip read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): a low-pass, high-pass, echo, distortion,
// reverb or chorus filter or a reverb zone, awakened on an active game object beside the audio
// manager on the kit's offline output, which then updates once, or a sample clip awakened as an
// asset.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Runtime/Audio/AudioManager.h"

namespace
{
void ExerciseAudioFilter(Object&)
{
    if (AudioManager* manager = FuzzOfflineAudioManager())
        manager->Update();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzOfflineAudioManager();
    static const StoredObjectFamily kFamily
        = MakeStoredObjectFamily(StoredObjectFamilies::kAudioFilters, nullptr, nullptr, ExerciseAudioFilter);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
