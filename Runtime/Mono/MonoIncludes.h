#pragma once

// The managed runtime's embedding interface, in one place. The runtime's headers are third-party
// code and reach our files as system headers.
#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/threads.h>
#include <mono/metadata/tokentype.h>
#include <mono/utils/mono-publib.h>

#include <pthread.h>

// Exported by the runtime library without a public header.
extern "C"
{
    void GC_stop_world(void);
    void GC_start_world(void);
#if defined(__arm__)
    // Debian's armhf runtime builds the collector's allocation lock as a spin lock (a word set by an
    // atomic test-and-set, GC_lock waiting out a held one); the x86-64 build uses a mutex.
    extern volatile unsigned int GC_allocate_lock;
    void GC_lock(void);
#else
    extern pthread_mutex_t GC_allocate_ml;
#endif
    void* mono_threads_enter_gc_unsafe_region(void** stackData);
    void mono_threads_exit_gc_unsafe_region(void* cookie, void** stackData);
}
extern "C"
{
    void mono_set_defaults(int verboseLevel, uint32_t optimizations);
    uint32_t mono_parse_default_optimizations(const char* text);
}
