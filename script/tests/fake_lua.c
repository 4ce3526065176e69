/* A shared library that only looks like the Lua interpreter from outside. */
int fake_lua_marker(void) { return 0; }

#ifdef FAKE_LUA_VERSION
const double* lua_version(void* state) {
    static const double version = FAKE_LUA_VERSION;
    (void)state;
    return &version;
}
#endif
