#pragma once

// Lets behaviours with OnRenderImage join the image effects of the camera on their game object;
// installed while the camera class is initialised.
void InstallScriptImageEffects();
void UninstallScriptImageEffects();
