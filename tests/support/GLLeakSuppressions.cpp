// Mesa's software GL driver keeps a few small blocks for the life of the process; the leak checker
// of sanitizer builds is told to ignore the driver's own allocations, nothing of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n";
}
