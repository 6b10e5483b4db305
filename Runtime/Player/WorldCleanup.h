#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

// Destroying objects in the right order: the current scene's objects before a replacing scene
// load, the clean-up after a load, and every object and manager at shut-down.

// Every scene game object: neither persistent nor marked with hide-flag bit 4.
void CollectSceneGameObjects(dynamic_array<int>& result);
void CollectWorldObjects(dynamic_array<int>& result, bool unused);
// Roots first (each taking its hierarchy), then whatever of the ids is left; then the scenes are
// forgotten and the after-unload callbacks run.
void DestroyWorldObjects(const dynamic_array<int>& instanceIDs);
void DestroyWorld(bool unused);
// DestroyWorld timed: prints "UnloadTime: %f ms".
void UnloadGameScene();
void CleanupAfterLoad();
void CleanupAllObjects();

// What the rendering layers finish at shut-down, installed by the shader layer (null: nothing):
// the grab passes forget their temporary textures once the objects are going, and every
// material that is left lets go of its live properties at the end.
struct WorldCleanupRenderingHooks
{
    void (*didClearAllTempRenderTextures)();
    void (*clearAllMaterialProperties)();
};
void SetWorldCleanupRenderingHooks(const WorldCleanupRenderingHooks* hooks);

// The high-level destruction used here (tests may count it); null restores DestroyObjectHighLevel.
typedef void (*WorldDestroyObjectFunction)(Object* object, bool skipDependencyCheck);
void SetWorldDestroyObjectFunction(WorldDestroyObjectFunction destroy);
