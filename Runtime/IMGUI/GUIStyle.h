#pragma once

// The GUI style record (with its layout, drawing and shared resources, defined in this folder)
// and the content a control shows.
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Mono/MirroredNativeClasses.h"
