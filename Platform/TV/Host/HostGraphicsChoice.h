#pragma once

// Off the TV a host stand-in may ask for a player without graphics (servers, game tests,
// benchmarks): it sets the environment variable VELTO_NO_GRAPHICS to 1 before entering the player,
// which then plays on the null device. The TV's host never sets it.
namespace HostGraphicsChoice
{
constexpr const char kNoGraphicsVariable[] = "VELTO_NO_GRAPHICS";

// True when the variable is "1".
bool WantsNoGraphics();
} // namespace HostGraphicsChoice
