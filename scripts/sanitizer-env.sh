# Sourced by the sanitizer and fuzz runs (with $root set to the checkout):
# the first report ends the program, a leak fails it at exit, and only the
# toolkit's own leaks are suppressed.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan-toolkit.supp:print_suppressions=0"
