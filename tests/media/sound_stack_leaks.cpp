// The media tests run the real sound stack: PulseAudio's client, GStreamer
// and GLib keep memory until exit in frames the leak checker cannot walk (no
// frame pointers). These rules hold for this test program alone.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libpulse.so\n"
         "leak:libpulsecommon\n"
         "leak:libgst\n"
         "leak:libglib-2.0.so\n"
         "leak:__vasprintf_internal\n";
}
#endif
#endif
