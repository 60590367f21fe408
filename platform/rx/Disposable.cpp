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
        std::lock_guard lock(m_sync);
        if (m_disposed.exchange(true)) return;
        action.swap(m_onDispose);
    }
    if (action) action();
}

void CompositeDisposable::Add(DisposablePtr item) {
    if (!item) return;
    {
        std::lock_guard lock(m_sync);
        if (!m_disposed) {
            m_items.push_back(std::move(item));
            return;
        }
    }
    item->Dispose();
}

bool CompositeDisposable::Remove(const DisposablePtr& item) {
    std::lock_guard lock(m_sync);
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    return true;
}

void CompositeDisposable::Dispose() {
    std::vector<DisposablePtr> items;
    {
        std::lock_guard lock(m_sync);
        if (m_disposed.exchange(true)) return;
        items.swap(m_items);
    }
    for (auto& item : items) item->Dispose();
}

std::size_t CompositeDisposable::Count() const {
    std::lock_guard lock(m_sync);
    return m_items.size();
}

DisposablePtr SerialDisposable::Get() const {
    std::lock_guard lock(m_sync);
    return m_current;
}

void SerialDisposable::Set(DisposablePtr item) {
    DisposablePtr previous;
    bool disposeNew = false;
    {
        std::lock_guard lock(m_sync);
        if (m_disposed) {
            disposeNew = true;
        } else {
            previous = std::move(m_current);
            m_current = item;
        }
    }
    if (previous) previous->Dispose();
    if (disposeNew && item) item->Dispose();
}

void SerialDisposable::Dispose() {
    DisposablePtr current;
    {
        std::lock_guard lock(m_sync);
        if (m_disposed.exchange(true)) return;
        current = std::move(m_current);
    }
    if (current) current->Dispose();
}

}  // namespace rx
