#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

namespace Velto
{
class GameObject;
}

// What the script API's game-object creation and component adding do. They never raise: a refusal
// is logged with the game object as context and the script sees null.

// A game object with a Transform, named "New Game Object" when the name is null.
Velto::GameObject* MonoCreateGameObject(const char* name);
// Adds the engine component of that class name; its wrapper, or null.
MonoObject* MonoAddComponent(Velto::GameObject& gameObject, const char* className);
// Adds a component of the managed type: a script component for a MonoBehaviour class (its
// run-time script made first when needed), else the engine class of the same name.
MonoObject* MonoAddComponentWithType(Velto::GameObject& gameObject, MonoObject* systemType);
