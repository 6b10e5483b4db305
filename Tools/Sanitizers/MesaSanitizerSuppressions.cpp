// The system's Mesa driver is not built with the sanitizers: its allocations outlive the process
// and its rasteriser threads synchronise in ways ThreadSanitizer cannot see. The sanitizers read
// these lists at start-up from the main program, so every program that draws through Mesa (the GL
// test programs, the host stand-in playing the player library) links this file.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_options();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libEGL_mesa.so\n"
           "leak:libGLESv2.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libEGL.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    // The EGL library's sync objects lock and unlock through the driver: seen half, each frame's
    // fence would count as a lock the presenting thread still holds.
    return "race:swrast_dri.so\n"
           "race:libgallium\n"
           "race:libEGL_mesa.so\n"
           "called_from_lib:swrast_dri.so\n"
           "called_from_lib:libgallium\n"
           "called_from_lib:libEGL_mesa.so\n";
}

// Locks the driver takes and drops where ThreadSanitizer sees only one half pile up as held ones,
// and its lock-order graph gives up at 64 per thread: lock-order checks run in the programs that do
// not draw through Mesa.
extern "C" const char* __tsan_default_options()
{
    return "detect_deadlocks=0";
}
