// The font library keeps a cache it never frees; the leak checker of the
// sanitizer build is told to ignore it (the chart picture draws text).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
