#pragma once
// Keeping one handler on the game-event bus for as long as its owner wants it, and reading an
// event's parameters leniently.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "network/GameEventManager.h"

namespace qx {

// One handler kept registered under one id from Set until Reset or destruction (a bus already
// gone is left alone); a second Set replaces the first.
class GameEventListen {
  public:
    GameEventListen() = default;
    GameEventListen(const GameEventListen&) = delete;
    GameEventListen& operator=(const GameEventListen&) = delete;
    ~GameEventListen() { Reset(); }

    void Set(int32_t id, GameEventHandler handler) {
        Reset();
        id_ = id;
        handler_ = std::make_shared<GameEventHandler>(std::move(handler));
        GameEventManager::Instance().Register(id_, *handler_);
    }
    void Reset() {
        if (handler_ && GameEventManager::HasInstance())
            GameEventManager::Instance().UnRegister(id_, *handler_);
        handler_.reset();
    }
    explicit operator bool() const { return handler_ != nullptr; }

  private:
    int32_t id_ = 0;
    std::shared_ptr<GameEventHandler> handler_;
};

// The event's parameter at index, or the default of T when absent or of another type.
template <class T>
T ParamOr(const EventParam& event, size_t index) {
    if (index >= event.param.size()) return T{};
    const T* v = std::any_cast<T>(&event.param[index]);
    return v ? *v : T{};
}

}  // namespace qx
