#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

namespace FMOD
{
class DSP;
}
namespace Velto
{
class GameObject;
}
class AudioLowPassFilter;

// The effect units a source or listener chains from its game object: every filter component's
// unit and every script behaviour's filter unit, in component order, components without one left
// out. With create, missing units are made first. Answers whether any unit was found.
bool GetFilterComponents(Velto::GameObject& gameObject, dynamic_array<FMOD::DSP*>& units, bool create);
// Releases every filter component's unit and every script filter of the game object.
void CleanupFilterComponents(Velto::GameObject& gameObject);
// Takes every existing filter unit of the game object out of whatever graph holds it.
void RemoveFilterComponentsFromGraph(Velto::GameObject& gameObject);
// Turns the filter components' units on or off without unchaining them.
void SetFilterComponentsActive(Velto::GameObject& gameObject, bool active);
AudioLowPassFilter* FindLowPassFilter(const Velto::GameObject& gameObject);
