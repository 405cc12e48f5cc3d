// Linked into the test programs that scan through SANE. SANE's dll backend
// unloads the scanner backends at sane_exit while they still hold memory of
// their own, which LeakSanitizer then reports from an unknown module with no
// way to tell it from ours. Leak checking is therefore off in these programs
// (and on in every other test program); AddressSanitizer's other checks and
// ASAN_OPTIONS from the environment still apply.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
