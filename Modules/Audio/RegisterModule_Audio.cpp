// Entry point of the audio module.
#include "Modules/Audio/RegisterModule_Audio.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Textures/BaseVideoTexture.h"

namespace
{
// Registers the audio classes with the class registry. Video textures come last: their sound is
// the audio module's, so their base class registers with it. The audio classes join in front
// of it as they are built.
void RegisterAudioClasses(ClassRegistrationContext*)
{
    RegisterClass_BaseVideoTexture();
}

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
