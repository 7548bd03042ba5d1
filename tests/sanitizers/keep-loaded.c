/* Preloaded in the sanitizer runs only (scripts/sanitize.sh): libraries opened at run time are
 * never unloaded, so that what the GL driver still holds at exit keeps its library's name in
 * LeakSanitizer's report, where lsan.supp can name it. Unloaded, it would be an "<unknown
 * module>" that no suppression can match. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
