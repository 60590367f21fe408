#pragma once

#include <functional>

namespace qx {

// Statics and singletons register how to put themselves back to their first state,
// so that each test (and each soft restart of the process) can start clean.
void RegisterStaticReset(std::function<void()> reset);

// Runs every registered reset, the latest registered first.
void ResetAllStatics();

// Registers at construction; meant for namespace-scope or function-local statics.
struct StaticResetRegistration {
    explicit StaticResetRegistration(std::function<void()> reset) {
        RegisterStaticReset(std::move(reset));
    }
};

}  // namespace qx
