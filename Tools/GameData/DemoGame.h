#pragma once

#include <string>

struct GameDataOptions;

// Writes the demo game into applicationFolder (an empty folder): the description the builder
// carries (Tools/GameData/Demo/game.json: the scripted "Canvas", the camera and the GUI texture),
// with the options' scenes laid over it (Demo/animation.json, Demo/showcase.json), the options'
// script class and fields on "Canvas", and the objects of the options' scenes the description
// cannot make yet (particle systems, terrains, legacy particles, fixture navigation). The
// engine's class registry must be up (StartGameDataBuilder). False, with the error naming the
// place, when it cannot be made.
bool WriteDemoGame(const std::string& applicationFolder, const GameDataOptions& options, std::string& error);
