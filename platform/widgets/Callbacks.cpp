/*
 * Keeps callbacks in the order they were added and runs them against a snapshot, so a callback may
 * add or remove entries.
 */
#include "widgets/Callbacks.h"

#include <algorithm>
#include <exception>

#include "engine/Debug.h"

namespace widgets {

int CallbackList::Add(std::function<void()> fn) {
    fns_.emplace_back(++next_, std::move(fn));
    return next_;
}

void CallbackList::Remove(int id) {
    std::erase_if(fns_, [id](const auto& e) { return e.first == id; });
}

void CallbackList::Call(engine::Object* context) {
    // Iterating a copy keeps the loop valid when fns_ changes; a callback added meanwhile first
    // runs on the next Call.
    auto fns = fns_;
    for (auto& [id, fn] : fns) {
        bool present = std::any_of(fns_.begin(), fns_.end(),
                                   [id = id](const auto& e) { return e.first == id; });
        if (!present) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e, context);
        }
    }
}

}  // namespace widgets
