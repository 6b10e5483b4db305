// The system's Mesa driver is not built with the sanitizers: its allocations outlive the process
// and its rasteriser threads synchronise in ways ThreadSanitizer cannot see. The sanitizers read
// these lists at start-up, so they hold however the test program is started.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions();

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
    return "race:swrast_dri.so\n"
           "race:libgallium\n"
           "called_from_lib:swrast_dri.so\n"
           "called_from_lib:libgallium\n";
}
