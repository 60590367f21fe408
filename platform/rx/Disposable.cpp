/*
 * Each of the three handle kinds flips its disposed flag and takes out what it holds under its own
 * mutex, then runs or disposes that after the lock is released. The mutexes aren't recursive, so
 * this order is what lets a callback call back into the handle that is being disposed.
 */
#include "rx/Disposable.h"

#include <algorithm>

namespace rx {

DisposablePtr Disposable::Create(std::function<void()> onDispose) {
    return std::make_shared<Disposable>(std::move(onDispose));
}

DisposablePtr Disposable::Empty() { return std::make_shared<Disposable>(nullptr); }

void Disposable::Dispose() {
    std::function<void()> action;
    {
        std::lock_guard lock(sync_);
        // The flag is set before the action runs, so a second caller may return while the first is
        // still inside the action.
        if (disposed_.exchange(true)) return;
        action.swap(onDispose_);
    }
    if (action) action();
}

void CompositeDisposable::Add(DisposablePtr item) {
    if (!item) return;
    {
        std::lock_guard lock(sync_);
        if (!disposed_) {
            // Handles already disposed on their own (fired timers) are dropped whenever the
            // group reaches a power of two, so a long-lived owner of many one-shot timers holds
            // only the live ones.
            const auto n = items_.size();
            // The test holds at 16, 32, 64 and so on: 16 & 15 is 0, but 17 & 16 is 16. With 16
            // held and 10 of them disposed, the sweep leaves 6 and the new handle makes 7.
            if (n >= 16 && (n & (n - 1)) == 0)
                std::erase_if(items_, [](const DisposablePtr& d) { return d->IsDisposed(); });
            items_.push_back(std::move(item));
            return;
        }
    }
    item->Dispose();
}

// Takes the handle out without disposing it, so that duty passes to the caller. After the group is
// disposed the list is empty and the answer is false.
bool CompositeDisposable::Remove(const DisposablePtr& item) {
    std::lock_guard lock(sync_);
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

void CompositeDisposable::Dispose() {
    std::vector<DisposablePtr> items;
    {
        std::lock_guard lock(sync_);
        if (disposed_.exchange(true)) return;
        items.swap(items_);
    }
    for (auto& item : items) item->Dispose();
}

std::size_t CompositeDisposable::Count() const {
    std::lock_guard lock(sync_);
    return items_.size();
}

DisposablePtr SerialDisposable::Get() const {
    std::lock_guard lock(sync_);
    return current_;
}

void SerialDisposable::Set(DisposablePtr item) {
    DisposablePtr previous;
    bool disposeNew = false;
    {
        std::lock_guard lock(sync_);
        if (disposed_) {
            disposeNew = true;
        } else {
            previous = std::move(current_);
            current_ = item;
        }
    }
    // The new handle is already in place here, so an action run by the old one sees it through
    // Get.
    if (previous) previous->Dispose();
    if (disposeNew && item) item->Dispose();
}

void SerialDisposable::Dispose() {
    DisposablePtr current;
    {
        std::lock_guard lock(sync_);
        if (disposed_.exchange(true)) return;
        current = std::move(current_);
    }
    if (current) current->Dispose();
}

}  // namespace rx
