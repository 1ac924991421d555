// The sanitizers' options and suppressions, compiled in so that a suite behaves the same however it is
// started. Suppressions are for other people's libraries only: those are not instrumented, so the thread
// sanitizer cannot see how they synchronise.

#define KX_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

KX_SANITIZER_HOOK __ubsan_default_options() {
    return "print_stacktrace=1";
}

// The sanitizers' runtime guesses where a library's dynamic thread storage lies from a header that this C
// library no longer writes: now and then it takes a bogus range for the software OpenGL driver's and the
// leak check dies in the middle. Without that guess the check still follows such storage, as memory that
// the dynamic linker allocated.
KX_SANITIZER_HOOK __lsan_default_options() {
    return "print_suppressions=0:intercept_tls_get_addr=0";
}

KX_SANITIZER_HOOK __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

KX_SANITIZER_HOOK __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:atexit_sleep_ms=0";
}

// Qt and GLib lock with futexes of their own, which the thread sanitizer does not see: what their threads
// (the image conversions' pool, the network manager's and its TLS plugin's, GLib's worker) hand each other
// through those locks would read as races in the allocator and on their wake-up descriptors. A
// `called_from_lib` entry ignores only the C library calls that the library itself makes; our own code
// stays checked, even where the library calls it back (a slot, a timer, a socket notifier, a stand-in
// server's handler). A `race` entry, by contrast, drops every report that has one of the library's frames
// on either stack, our callbacks' included, so it is kept for libraries that never call our code.
KX_SANITIZER_HOOK __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libQt6Network.so\n"
           "called_from_lib:libqopensslbackend.so\n"
           "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libcrypto.so\n"
           "called_from_lib:libssl.so\n"
           "called_from_lib:libcpp-httplib.so\n"
           "race:libpulsecommon\n"
           "race:tzset_internal\n"
           "race:swrast_dri.so\n"
           "race:libLLVM\n";
}
