// portSMF, linked in with the plug-in host, frees its attribute names with
// delete instead of delete[] when the program exits. Builds with
// AddressSanitizer read these options at start-up and must not stop there.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}
