/* A shared library that only looks like the Lua interpreter from outside. */
int fake_lua_marker(void) { return 0; }

#ifdef FAKE_LUA_VERSION
const double* lua_version(void* state) {
    static const double version = FAKE_LUA_VERSION;
    (void)state;
    return &version;
}
#endif

#ifdef FAKE_LUA_HARMFUL
/* Like the solver library chosen by mistake: no Lua at all, a constructor that changes the
   process it is loaded into and exit handlers that crash it. */
#include <signal.h>
#include <stdlib.h>
__attribute__((constructor)) static void fake_lua_constructed(void) {
    setenv("KESTROVA_FAKE_LUA_CONSTRUCTED", "1", 1);
}
__attribute__((destructor)) static void fake_lua_destroyed(void) {
    raise(SIGSEGV);
}
#endif
