#pragma once

#include "Runtime/Core/Math/Vector3.h"

namespace Velto
{
class GameObject;
}

// An active game object with its transform at the position, made through the class registry,
// for programs without the tests' scene factory.
Velto::GameObject& MakeActiveGameObject(const Vector3f& position);
