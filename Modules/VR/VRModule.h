#pragma once

class VRDevice;

// The stereo device in use and how it is chosen, replaced and driven each frame.

// From the player settings: "stereo" when the project asks for a stereoscopic screen and the
// preference "Screenmanager Stereo 3D" does not turn it off, else the VR family or none.
int DetermineWhichVRDeviceIsRequested();
// Replaces the device in use; the null device stands in for what cannot be made.
void CreateVRDevice(int type);
// Null before the module made one.
VRDevice* GetVRDevice();
// Remembers a type to create between frames; needs a project that supports virtual reality.
void RequestVRDevice(int type, bool force);
// The device's eye textures are made again early in the next frame the player is not paused.
void RequestVREyeTexturesRecreation();
// Recreates a requested device unless the player is paused.
void RecreateRequestedVRDevice();
// Early in each frame: focus, recreation, eye textures.
void VRFrameStart();

void InitializeVRModule();
void CleanupVRModule();
