#pragma once
// The tutorial's own input lock (the toolkit's Guide lock): set when a step finishes, for at
// least half a second, and cleared when the next step starts. Each lock carries its own release
// timer; a newer lock or a clear cancels the older timer, so an earlier step's timer never
// releases a later step's lock.
#include <cstdint>
#include <functional>
#include <memory>

#include "rx/Disposable.h"

namespace qx::shell::tutorial {

class GuideInputLock {
  public:
    // What sets and clears the toolkit's tutorial lock; tests put their own here.
    using Switch = std::function<void(bool locked)>;

    GuideInputLock();
    ~GuideInputLock();
    GuideInputLock(const GuideInputLock&) = delete;
    GuideInputLock& operator=(const GuideInputLock&) = delete;

    // Locks now and releases after `seconds` of unscaled time (a frozen game clock must not keep
    // the player locked out), unless a newer lock or a clear comes first.
    void LockFor(double seconds);
    // Cancels the pending release and unlocks.
    void Clear();
    bool Locked() const { return locked_; }
    // Which lock is current; each LockFor takes a new one.
    uint64_t Token() const { return token_; }

    static void SetSwitch(Switch sw);
    static void ResetSwitch();

  private:
    void Apply(bool locked);

    struct Alive {};
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
    rx::DisposablePtr timer_;
    uint64_t token_ = 0;
    bool locked_ = false;
};

}  // namespace qx::shell::tutorial
