#pragma once

#include <rapidjson/document.h>

class AnimationClip;

// Fills a legacy clip from its description: each curve moves, scales or turns (Euler angles in
// degrees) the game object at its path below the Animation through its keys, linear between two
// keys unless the keys give their slopes. The description is checked against the schema first.
void FillDescribedClip(const rapidjson::Value& json, AnimationClip& clip);
