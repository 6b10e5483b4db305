#pragma once

#include "Tools/GameData/Description/ScriptClassFields.h"

#include <functional>
#include <string>
#include <vector>

namespace Velto
{
class GameObject;
}

// One component a game object has or is given: an engine class, or a script behaviour (the
// MonoBehaviour class) running a script class of the game's.
struct DescribedComponentRequest
{
    int classID = -1;
    std::string scriptClass;
};

// The script classes the builder knows, by full name; null for one it does not.
typedef std::function<const ScriptClassInfo*(const std::string& className)> ScriptClassLookup;

// What a script of the class placed on the game object needs before it, as AddComponent adds it at
// run time: each class its [RequireComponent] attributes name that neither the game object's
// components (existing) nor an earlier addition satisfy, an engine component with what it requires
// in turn or a script class of the game's with its own requirements, each before what needs it.
// A type that is neither is passed over, as at run time. False, with the engine's reason, when a
// required engine class is abstract.
bool CollectScriptRequirements(Velto::GameObject& gameObject, const std::string& scriptClass,
    const std::vector<DescribedComponentRequest>& existing, const ScriptClassLookup& findClass,
    std::vector<DescribedComponentRequest>& added, std::string& error);
