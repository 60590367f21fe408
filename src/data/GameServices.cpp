/*
 * Keeps the currently installed game information and SDK plugin, each in its own locked slot, and
 * forwards the static calls to them. While a slot is empty, the calls answer false or none. Both
 * slots are emptied by the static reset.
 */
#include "data/GameServices.h"

#include <mutex>

#include "base/StaticReset.h"

namespace qx {
namespace {

template <class T>
struct Slot {
    std::mutex lock;
    std::shared_ptr<T> current;
    Slot() {
        // The callback keeps `this`, so a Slot must live as long as the program; the
        // function-local statics below see to that.
        RegisterStaticReset([this] {
            std::lock_guard guard(lock);
            current.reset();
        });
    }
    std::shared_ptr<T> Get() {
        std::lock_guard guard(lock);
        // Returns a shared pointer copy, so the object survives a call in progress even if another
        // thread replaces it.
        return current;
    }
    void Set(std::shared_ptr<T> value) {
        std::lock_guard guard(lock);
        current = std::move(value);
    }
};

Slot<IQXGameInfo>& info() {
    static Slot<IQXGameInfo> s;
    return s;
}
Slot<IQXGameSdkPlugin>& plugin() {
    static Slot<IQXGameSdkPlugin> s;
    return s;
}

}  // namespace

bool IQXGameInfo::MultiLangEnabled() {
    auto current = info().Get();
    return current && current->EnableMultiLang();
}
void IQXGameInfo::SetCurrent(std::shared_ptr<IQXGameInfo> value) { info().Set(std::move(value)); }

std::optional<std::vector<uint8_t>> IQXGameSdkPlugin::GetAssetBytes(const std::string& path) {
    auto current = plugin().Get();
    if (!current) return std::nullopt;
    return current->getAssetBytes(path);
}
void IQXGameSdkPlugin::SetCurrent(std::shared_ptr<IQXGameSdkPlugin> value) {
    plugin().Set(std::move(value));
}

}  // namespace qx
