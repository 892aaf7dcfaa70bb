#pragma once

#include "SoundOutput.h"

#include <atomic>
#include <string>

struct ca_context;
struct CanberraLibrary;

// The desktop's sound server through libcanberra: one context, made on the thread that plays.
// Samples are kept by the server for the context's life ("permanent"), and each play asks for
// the kept one, so that no sample is read again.
class CanberraOutput : public SoundOutput {
public:
    explicit CanberraOutput(std::string applicationName);
    ~CanberraOutput() override;

    bool connect() override;
    void disconnect() override;
    Result cache(const Sound& sound) override;
    Result play(const Sound& sound) override;

    // libcanberra's code for the last connection tried (CA_SUCCESS, CA_ERROR_...).
    int lastConnection() const { return lastConnection_; }

private:
    const std::string applicationName_;
    const CanberraLibrary* ca_ = nullptr;
    ca_context* context_ = nullptr;
    std::atomic<int> lastConnection_{0};
};
