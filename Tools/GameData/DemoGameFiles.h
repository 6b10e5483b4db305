#pragma once

#include <cstddef>

// A file the builder carries, by its name.
struct EmbeddedFile
{
    const char* name;
    const unsigned char* bytes;
    size_t size;
};

// The demo game's description (game.json) and the assets it names, as Tools/GameData/Demo holds
// them when the builder is built.
extern const EmbeddedFile kDemoGameFiles[];
extern const size_t kDemoGameFileCount;
