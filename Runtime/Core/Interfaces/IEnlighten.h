#pragma once

#include <cstddef>

// No implementation in this player: the pointer stays null and readers skip their work. The
// lightmap settings tell a realtime-GI module, when one exists, of scene loads and unloads.
class IEnlighten
{
public:
    virtual ~IEnlighten() { }
    // A scene was loaded and its realtime-GI mapping merged under that handle.
    virtual void OnSceneLoaded(int sceneHandle) = 0;
    // A scene's share of the mapping was erased; the module refreshes what it solves.
    virtual void RefreshAfterSceneErased() = 0;
};

IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* value);
