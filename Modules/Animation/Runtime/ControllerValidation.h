#pragma once

#include <cstdint>

// Checks, once when a controller is loaded, every index its constant holds against the array it
// indexes, so evaluation can follow them unchecked; a constant that fails is refused whole.
namespace kelvora
{
namespace animation
{
struct ControllerConstant;

// clipCount: the length of the controller's clip list, which leaves index.
bool IsControllerConstantValid(const ControllerConstant& constant, uint32_t clipCount);
} // namespace animation
} // namespace kelvora
