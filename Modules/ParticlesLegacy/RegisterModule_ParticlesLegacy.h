#pragma once

// Hands the module manager this module's four callbacks.
void RegisterModule_ParticlesLegacy();
