// Entry point of the audio module.
#include "Modules/Audio/RegisterModule_Audio.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the audio classes with the class registry.
void RegisterAudioClasses(ClassRegistrationContext*) { }

// Internal calls: ExportAudioBindings and the three mixer exporters.
void RegisterAudioInternalCalls() { }

// Initialise: InitializeAudioModule (publishes IAudio).
void InitializeAudioModule() { }

// Clean-up: CleanupAudioModule.
void CleanupAudioModule() { }
} // namespace

void RegisterModule_Audio()
{
    ModuleManager::Get().RegisterModule(
        &RegisterAudioClasses, &RegisterAudioInternalCalls, &InitializeAudioModule, &CleanupAudioModule);
}
