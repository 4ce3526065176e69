/* A plugin with one entry, for the plugin loader's tests. */
int kestrova_fixture_entry(void) {
    return 4711;
}
