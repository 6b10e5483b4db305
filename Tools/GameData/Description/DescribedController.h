#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>

class AnimationClip;
class AnimatorController;

// Finds the clip a state names (a model's clip as "path#name"), or says why not.
typedef std::function<bool(
    const std::string& name, const std::string& pointer, AnimationClip*& clip, std::string& error)>
    ControllerClipResolver;

// Builds an animator controller from its description (game.json's "controllers" entry at
// `pointer`, already checked against the schema): one layer of states, each playing one clip at
// its speed, the first playing at the start; parameters; transitions on conditions and exit time.
// A fault is an error naming its place, and the controller is not given a state machine.
bool FillDescribedController(AnimatorController& controller, const rapidjson::Value& description,
    const std::string& pointer, const ControllerClipResolver& resolveClip, std::string& error);

// The model files whose clips the description's controllers play: those are imported as clips for
// an Animator rather than for the legacy Animation component.
void CollectControllerClipFiles(const rapidjson::Value& controllers, std::function<void(const std::string&)> add);
