// Under the address sanitizer the window tests never unload a shared library. The leak check runs at exit, and
// the software GL driver is unloaded before that (when the display closes): what it still holds would then be
// reported as "<unknown module>", a name no suppression can match, while still loaded it is named and its
// globals are scanned like any other library's. Our own code is linked in and checked as usual.
#if defined(__SANITIZE_ADDRESS__)
#define FP_KEEP_LIBRARIES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FP_KEEP_LIBRARIES_LOADED 1
#endif
#endif

#ifdef FP_KEEP_LIBRARIES_LOADED
// Takes the place of the C library's own for every library in the process: the handle stays valid, the library
// stays mapped until exit.
extern "C" int dlclose(void*) { return 0; }
#endif
