#pragma once

// What a test plug-in was told, as its state function hands it out. Plain C: the plug-in and the
// tests share it.
struct TestPluginState
{
    int loads;
    int unloads;
    int deviceEvents;
    int lastEvent;
    int lastRenderer;
    void* lastDevice;
    int renderEvents;
    int lastRenderEvent;
    void* interfaces;
};
