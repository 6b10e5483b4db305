#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// A walk of the managed heap that reports the objects reachable from static fields or from given
// roots, while every other managed thread is stopped. Objects are reported in batches of 64;
// with a filter class only its instances and its subclasses' instances are reported.
struct LivenessState;
typedef void (*LivenessReportCallback)(MonoObject** objects, int count, void* userData);

LivenessState* mono_velto_liveness_calculation_begin(
    MonoClass* filter, int count, LivenessReportCallback callback, void* userData);
void mono_velto_liveness_calculation_from_statics(LivenessState* state);
// The root is reported only when it is reached again through a reference.
void mono_velto_liveness_calculation_from_root(MonoObject* root, LivenessState* state);
void mono_velto_liveness_calculation_end(LivenessState* state);
