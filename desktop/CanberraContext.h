#pragma once

#include <canberra.h>

#include <string>

// One libcanberra context, made and connected on the first open(), on the thread that plays.
// libcanberra loads its driver on a context's first connection, and that loading is not safe
// on two threads at once: the bell's player and the board's connect in the same moment after
// the first frame, and one of them then failed now and then with "No such driver". The
// connections are made one at a time, process-wide.
class CanberraContext {
public:
    explicit CanberraContext(std::string applicationName);
    ~CanberraContext();
    CanberraContext(const CanberraContext&) = delete;
    CanberraContext& operator=(const CanberraContext&) = delete;

    // CA_SUCCESS once connected; a failed connection is tried again at the next call.
    int open();
    // Null until open() has made the context.
    ca_context* get() const { return context_; }

private:
    const std::string applicationName_;
    ca_context* context_ = nullptr;
    bool opened_ = false;
};
