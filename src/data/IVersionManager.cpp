/*
 * Holds the provider of the version manager and asks it on each Instance() call. The provider and
 * the manager last answered share one lock, and the static reset drops both.
 */
#include "data/IVersionManager.h"

#include <mutex>

#include "base/Exception.h"
#include "base/StaticReset.h"

namespace qx {
namespace {

struct ProviderState {
    std::mutex lock;
    std::function<std::shared_ptr<IVersionManager>()> provider;
    std::shared_ptr<IVersionManager> current;
    ProviderState() {
        RegisterStaticReset([this] {
            std::lock_guard guard(lock);
            provider = nullptr;
            current.reset();
        });
    }
};

ProviderState& state() {
    static ProviderState s;
    return s;
}

}  // namespace

IVersionManager& IVersionManager::Instance() {
    auto& s = state();
    std::function<std::shared_ptr<IVersionManager>()> provider;
    {
        std::lock_guard guard(s.lock);
        // Copied so that the provider runs without the lock; it may create the manager, and that
        // code could call back into this class.
        provider = s.provider;
    }
    if (!provider) throw InvalidOperationException("No version manager is installed.");
    // The provider answers the manager's own lazily created instance.
    auto manager = provider();
    if (!manager) throw InvalidOperationException("No version manager is installed.");
    std::lock_guard guard(s.lock);
    // Keeps the manager alive behind the returned reference, which holds until a later call gets a
    // different manager or a static reset drops it.
    s.current = std::move(manager);
    return *s.current;
}

void IVersionManager::SetProvider(std::function<std::shared_ptr<IVersionManager>()> provider) {
    std::lock_guard guard(state().lock);
    state().provider = std::move(provider);
}

std::function<std::shared_ptr<IVersionManager>()> IVersionManager::Provider() {
    std::lock_guard guard(state().lock);
    // Answers a copy, so a later SetProvider does not affect what the caller holds.
    return state().provider;
}

}  // namespace qx
