// The renderers and render components without a target of their own, read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): a trail, billboard or sprite renderer, a
// skybox, a reflection probe, a light probe group, an occlusion area, a flare or halo layer or a
// tree, awakened on an active game object with the recording device; a renderer then updates its
// transform and bounds as the scene's culling does before a frame.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Runtime/Meshes/Renderers/Renderer.h"

namespace
{
void ExerciseRendererComponent(Object& object)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(&object))
    {
        renderer->UpdateLocalAABB();
        renderer->UpdateTransformInfo();
        renderer->UpdateRenderer();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily = MakeStoredObjectFamily(StoredObjectFamilies::kRendererComponents,
        FuzzBeginRecordingDevice, FuzzEndRecordingDevice, ExerciseRendererComponent);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
