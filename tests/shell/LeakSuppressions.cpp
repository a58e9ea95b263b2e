// The leak checker's default suppressions for this test program. Fontconfig,
// loaded by Qt for the controls' font, keeps its configuration for the whole
// process and never frees it; nothing of ours is hidden by this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
