#pragma once

// Hands the module manager this module's four callbacks.
void RegisterModule_JSONSerialize();

// Its initialisation and clean-up: the JSON cache builders, the reading one first.
void InitializeJSONSerializeModule();
void CleanupJSONSerializeModule();
