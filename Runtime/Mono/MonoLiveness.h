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

// The managed forms: the objects reachable from the statics, or from the object behind the root
// handle, of the class behind the handle of a type object (every class when the handle is 0), as
// a new unpinned handle to a managed array of that class (of System.Object without one). They
// return at most kLivenessManagedLimit objects; the rest are dropped.
const int kLivenessManagedLimit = 1000;
uint32_t mono_velto_liveness_calculation_from_statics_managed(uint32_t typeHandle);
uint32_t mono_velto_liveness_calculation_from_root_managed(uint32_t rootHandle, uint32_t typeHandle);

// A list of objects with a fixed room, for mono_velto_liveness_add_object_callback.
struct LivenessObjectList
{
    MonoObject** objects;
    int count;
    int room;
};
// A report callback: appends the objects to the list (a LivenessObjectList) while it has room;
// objects beyond its room are dropped.
void mono_velto_liveness_add_object_callback(MonoObject** objects, int count, void* list);
