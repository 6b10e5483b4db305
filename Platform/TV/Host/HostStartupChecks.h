#pragma once

// The version the engine announces to the host once it accepts the host's.
const int kAnnouncedPlatformVersion = 1001;

// The host's part of the player's start-up: a platform version above 1000 (announcing the one
// the engine uses) and an event manager. Each failure prints its console line; the host entry
// then returns 1.
bool CheckHostForPlayerStartup();
