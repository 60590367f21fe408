#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace rx {

// A handle whose one operation cancels what it stands for. Disposing twice does nothing.
class IDisposable {
  public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
    virtual bool IsDisposed() const = 0;
};

using DisposablePtr = std::shared_ptr<IDisposable>;

// Runs an action on the first dispose.
class Disposable : public IDisposable {
  public:
    static DisposablePtr Create(std::function<void()> onDispose);
    // A handle with nothing behind it, already usable as "no subscription".
    static DisposablePtr Empty();

    explicit Disposable(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
    void Dispose() override;
    bool IsDisposed() const override { return disposed_; }

  private:
    std::atomic<bool> disposed_{false};
    std::function<void()> onDispose_;
    std::mutex sync_;
};

// A group disposed together, in the order added. A handle added after disposal is disposed at once.
class CompositeDisposable : public IDisposable {
  public:
    void Add(DisposablePtr item);
    bool Remove(const DisposablePtr& item);
    void Dispose() override;
    bool IsDisposed() const override { return disposed_; }
    std::size_t Count() const;

  private:
    mutable std::mutex sync_;
    std::atomic<bool> disposed_{false};
    std::vector<DisposablePtr> items_;
};

// Holds at most one handle: putting a handle in disposes the one held before; after disposal a
// new handle is disposed at once.
class SerialDisposable : public IDisposable {
  public:
    DisposablePtr Get() const;
    void Set(DisposablePtr item);
    void Dispose() override;
    bool IsDisposed() const override { return disposed_; }

  private:
    mutable std::mutex sync_;
    std::atomic<bool> disposed_{false};
    DisposablePtr current_;
};

}  // namespace rx
