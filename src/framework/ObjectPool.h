#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace qx {

namespace detail {
void LogPoolReleaseError(const std::string& objectText);
// The readable name of a type ("std::vector<int, std::allocator<int> >").
std::string PoolTypeName(const std::type_info& type);
// The object's text: its own ToString when it has one, else its type's name.
template <class T>
std::string PoolObjectText(const T& element) {
    if constexpr (requires { std::string(element.ToString()); }) {
        return std::string(element.ToString());
    } else {
        return PoolTypeName(typeid(T));
    }
}
}  // namespace detail

namespace core {

// A locked pool of reusable objects; safe to share between threads. The get and release callbacks
// run under the pool's lock.
template <class T>
class ObjectPool {
  public:
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

    std::shared_ptr<T> Get() {
        std::lock_guard lock(sync_);
        std::shared_ptr<T> element;
        if (m_Stack.empty()) {
            element = std::make_shared<T>();
            ++countAll_;
        } else {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return element;
    }

    void Release(std::shared_ptr<T> element) {
        if (!element) return;
        std::lock_guard lock(sync_);
        // Catches the commonest double release: the object given back last, given back again.
        if (!m_Stack.empty() && m_Stack.back() == element) {
            detail::LogPoolReleaseError(detail::PoolObjectText(*element));
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(*element);
        m_Stack.push_back(std::move(element));
    }

    int countAll() const {
        std::lock_guard lock(sync_);
        return countAll_;
    }
    int countInactive() const {
        std::lock_guard lock(sync_);
        return static_cast<int>(m_Stack.size());
    }
    int countActive() const {
        std::lock_guard lock(sync_);
        return countAll_ - static_cast<int>(m_Stack.size());
    }

  private:
    std::vector<std::shared_ptr<T>> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int countAll_ = 0;
    mutable std::recursive_mutex sync_;
};

}  // namespace core

namespace utility {

// The unlocked pool: each pool must be used by one thread at a time.
template <class T>
class BasePool {
  public:
    using Action = std::function<void(T&)>;

    BasePool(Action onGet = nullptr, Action onRelease = nullptr)
        : onGet(std::move(onGet)), onRelease(std::move(onRelease)) {}

    std::shared_ptr<T> Get() {
        std::shared_ptr<T> element;
        if (mStack.empty()) {
            element = std::make_shared<T>();
            ++count_;
        } else {
            element = std::move(mStack.back());
            mStack.pop_back();
        }
        if (onGet) onGet(*element);
        return element;
    }

    void Release(std::shared_ptr<T> element) {
        if (!element) return;
        if (onRelease) onRelease(*element);
        mStack.push_back(std::move(element));
    }

    int Count() const { return count_; }

  private:
    std::vector<std::shared_ptr<T>> mStack;
    Action onGet;
    Action onRelease;
    int count_ = 0;
};

}  // namespace utility
}  // namespace qx
