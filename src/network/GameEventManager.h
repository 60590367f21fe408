#pragma once
// The in-game event bus: handlers per event id, called first registered first, with an optional
// kept input that reaches handlers registered later, and ids whose handlers survive Clear.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Callback.h"
#include "framework/QXSingleton.h"
#include "network/GameEventConst.h"

namespace qx {

// An event parameter as a whole number, whatever width it was raised with (int8 to int64, uint8);
// none when it holds no integer.
std::optional<int64_t> IntegerOf(const std::any& value);

class EventParam {
  public:
    EventParam() = default;
    explicit EventParam(std::vector<std::any> values) : param(std::move(values)) {}
    std::vector<std::any> param;
    bool hasParam = true;
    // The parameter as T, or T's default when missing or empty; another type is an error.
    template <class T>
    T GetParam(size_t index) const {
        if (index >= param.size() || !param[index].has_value()) return T{};
        if (const T* v = std::any_cast<T>(&param[index])) return *v;
        throw std::bad_any_cast();
    }
    // IntegerOf the parameter at `index`, none when there is none.
    std::optional<int64_t> IntegerAt(size_t index) const {
        return index < param.size() ? IntegerOf(param[index]) : std::nullopt;
    }
};

class InputEventParam : public EventParam {
  public:
    using EventParam::EventParam;
};
class OutEventParam : public EventParam {
  public:
    using EventParam::EventParam;
};

using InputPtr = std::shared_ptr<InputEventParam>;
using OutPtr = std::shared_ptr<OutEventParam>;
// A handler is bound to its object: two handlers are the same when their identities match.
using GameEventHandler = Callback<OutPtr(const InputPtr&)>;
using GameEventCallback = std::function<void(const OutPtr&)>;

class GameEventManager : public QXSingleton<GameEventManager> {
  public:
    void Register(int32_t id, GameEventHandler handler, bool isResident = false);
    void UnRegister(int32_t id, const GameEventHandler& handler);
    void UnAllRegister(int32_t id);
    bool Dispatch(int32_t id, const InputPtr& input = nullptr,
                  const GameEventCallback& callBack = nullptr, bool isRegisterCallBack = false);
    bool DispatchOnce(int32_t id, const InputPtr& input = nullptr,
                      const GameEventCallback& callBack = nullptr);
    void Clear();
    void ClearAll();
    void OnSingletonReset() override;
    size_t Count(int32_t id) const;

  private:
    struct Entry {
        GameEventHandler handler;
        // Registration order across the bus; never reused, unlike the entry's address.
        uint64_t sequence = 0;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    bool Run(int32_t id, const InputPtr& input, const GameEventCallback& callBack);

    std::unordered_map<int32_t, std::shared_ptr<List>> actionDic_;
    std::unordered_map<int32_t, InputPtr> inputParams_;
    std::unordered_set<int32_t> residentEventIds_;
    uint64_t nextSequence_ = 0;
};

}  // namespace qx
