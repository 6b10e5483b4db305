#pragma once

// Creates the light manager and installs the lighting services; run with the engine's classes
// at start-up. A second call does nothing.
void InitializeLightingModule();
// Removes the services (when they are still this module's) and destroys the light manager.
void CleanupLightingModule();
