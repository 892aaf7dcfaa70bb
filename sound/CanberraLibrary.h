#pragma once

#include <canberra.h>

// libcanberra, opened when the first sound is asked for rather than with the program: its
// libraries (the decoders, the theme's database) cost a third of a megabyte of the window's
// start-up memory, for sounds that may never be switched on.
struct CanberraLibrary {
    decltype(&ca_context_create) contextCreate;
    decltype(&ca_context_destroy) contextDestroy;
    decltype(&ca_context_change_props) contextChangeProps;
    decltype(&ca_context_open) contextOpen;
    decltype(&ca_context_cache_full) contextCacheFull;
    decltype(&ca_context_play_full) contextPlayFull;
    decltype(&ca_proplist_create) proplistCreate;
    decltype(&ca_proplist_destroy) proplistDestroy;
    decltype(&ca_proplist_sets) proplistSets;
    decltype(&ca_strerror) strerror;
};

// The library, opened once for the process; nullptr when it is not installed or lacks a call,
// and then the reason is on standard error, once.
const CanberraLibrary* canberraLibrary();
