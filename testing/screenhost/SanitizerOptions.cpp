// AddressSanitizer's defaults for the programs that host screens (the screen fuzz targets and the
// fight replay's). A screen input makes and frees thousands of objects, and the sanitizer records
// the stack of each allocation and free: five frames instead of thirty name the site and its caller
// at a fraction of the unwinding, and a smaller quarantine keeps the reused memory in cache. Every
// check stays; ASAN_OPTIONS still overrides both (malloc_context_size=30 for a finding's full
// stacks).
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "malloc_context_size=5:quarantine_size_mb=64";
}
