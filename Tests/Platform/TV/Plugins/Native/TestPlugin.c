/* A native plug-in for the loader's tests. Built twice: with every entry point, and (with
 * VELTO_DEVICE_ONLY) with only the graphics-device entry. The test reads what it was told through
 * velto_test_plugin_state. */
#include "Tests/Platform/TV/Plugins/TestPluginState.h"

#include <stddef.h>

#define PLUGIN_EXPORT __attribute__((visibility("default")))

static struct TestPluginState s_State = { 0, 0, 0, -1, -1, NULL, 0, -1, NULL };

PLUGIN_EXPORT struct TestPluginState* velto_test_plugin_state(void);
PLUGIN_EXPORT void VeltoSetGraphicsDevice(void* device, int renderer, int eventType);

struct TestPluginState* velto_test_plugin_state(void)
{
    return &s_State;
}

void VeltoSetGraphicsDevice(void* device, int renderer, int eventType)
{
    ++s_State.deviceEvents;
    s_State.lastDevice = device;
    s_State.lastRenderer = renderer;
    s_State.lastEvent = eventType;
}

#ifndef VELTO_DEVICE_ONLY
PLUGIN_EXPORT void VeltoPluginLoad(void* interfaces);
PLUGIN_EXPORT void VeltoPluginUnload(void);
PLUGIN_EXPORT void VeltoRenderEvent(int eventId);
PLUGIN_EXPORT int VeltoGetAudioEffectDefinitions(void*** definitions);

void VeltoPluginLoad(void* interfaces)
{
    ++s_State.loads;
    s_State.interfaces = interfaces;
}

void VeltoPluginUnload(void)
{
    ++s_State.unloads;
}

void VeltoRenderEvent(int eventId)
{
    ++s_State.renderEvents;
    s_State.lastRenderEvent = eventId;
}

int VeltoGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = NULL;
    return 3;
}
#endif
