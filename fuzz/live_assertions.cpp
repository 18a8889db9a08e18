// Compiled with the program's sources and their flags: the fuzzers run the program with its
// assertions checked, and the build stops here where NDEBUG has come back.
#ifdef NDEBUG
#error "the fuzz build checks the program's assertions, yet NDEBUG is defined"
#endif
