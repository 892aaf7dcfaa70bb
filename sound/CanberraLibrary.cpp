/*
 * Binds libcanberra at run time into a table of function pointers, so the program can start where
 * the library is absent. The table is handed out complete or not at all, and callers need only
 * test the pointer. The first answer stands for the whole process, failure included: a library
 * installed later is found after a restart.
 */
#include "CanberraLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// Function is deduced from the table's field, so the cast takes the signature declared in the
// library's header.
template <typename Function>
bool resolve(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

const CanberraLibrary* open()
{
    static CanberraLibrary library;
    // Kept open for the process's life: the server's plugin it loads stays too.
    void* handle = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
    // The chain stops at the first missing name, leaving that failure for dlerror() to describe.
    const bool complete = handle && resolve(handle, "ca_context_create", library.contextCreate)
                          && resolve(handle, "ca_context_destroy", library.contextDestroy)
                          && resolve(handle, "ca_context_change_props", library.contextChangeProps)
                          && resolve(handle, "ca_context_open", library.contextOpen)
                          && resolve(handle, "ca_context_cache_full", library.contextCacheFull)
                          && resolve(handle, "ca_context_play_full", library.contextPlayFull)
                          && resolve(handle, "ca_proplist_create", library.proplistCreate)
                          && resolve(handle, "ca_proplist_destroy", library.proplistDestroy)
                          && resolve(handle, "ca_proplist_sets", library.proplistSets)
                          && resolve(handle, "ca_strerror", library.strerror);
    if (complete)
        return &library;
    // Reading dlerror() also clears it, so its text is fetched once and kept.
    const char* why = dlerror();
    std::fprintf(stderr, "brindel: no se puede usar el sonido: %s\n", why ? why : "libcanberra.so.0");
    return nullptr;
}

} // namespace

const CanberraLibrary* canberraLibrary()
{
    // Made once, whichever thread asks first; the others wait for it.
    static const CanberraLibrary* const library = open();
    return library;
}
