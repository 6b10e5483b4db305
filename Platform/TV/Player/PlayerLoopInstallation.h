#pragma once

// Hands the player loop the graphics device and the screen once the device exists, and takes
// them back before the device goes.
void InstallPlayerLoopServices();
void UninstallPlayerLoopServices();
