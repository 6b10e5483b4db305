#pragma once

// Gives the software cursor the textures, the input manager and the GUI texture drawing once the
// graphics device exists, and takes them back before it goes.
void InstallCursorServices();
void UninstallCursorServices();
