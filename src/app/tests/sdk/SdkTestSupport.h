#pragma once
// Pieces of the SDK tests: the constant dictionary maps the SDK paths read, the player's
// attributes, and readers of what reached the SDK peer.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPlayer.h"
#include "data/ConstDict.h"
#include "data/tests/EmptyConstData.h"
#include "device/SdkPeer.h"
#include "framework/QXServices.h"

namespace qx::sdktest {

// A constant dictionary of text and integer maps by id.
class SdkDict final : public data::test::EmptyConstData {
  public:
    std::map<int32_t, std::shared_ptr<StringDict>> texts;
    std::map<int32_t, std::shared_ptr<I32Dict>> numbers;

    void Text(int32_t id, int32_t key, std::string value) {
        auto& map = texts[id];
        if (!map) map = std::make_shared<StringDict>();
        map->insert_or_assign(key, std::move(value));
    }
    void Number(int32_t id, int32_t key, int32_t value) {
        auto& map = numbers[id];
        if (!map) map = std::make_shared<I32Dict>();
        map->insert_or_assign(key, value);
    }

    std::shared_ptr<StringDict> GetStringDict(int32_t id) override {
        auto at = texts.find(id);
        return at == texts.end() ? nullptr : at->second;
    }
    std::shared_ptr<I32Dict> GetI32Dict(int32_t id) override {
        auto at = numbers.find(id);
        return at == numbers.end() ? nullptr : at->second;
    }
};

inline std::shared_ptr<SdkDict> InstallDict() {
    auto dict = std::make_shared<SdkDict>();
    QXServices::Instance().Regist<IConstData>(dict);
    return dict;
}

// The player with the attributes a test gives; a text entry of none is held without a text.
class FakePlayer final : public IAppPlayer {
  public:
    std::map<int32_t, int64_t> numbers;
    std::map<int32_t, std::optional<std::string>> texts;
    std::optional<int64_t> NumberAttribute(int32_t id) override {
        auto at = numbers.find(id);
        if (at == numbers.end()) return std::nullopt;
        return at->second;
    }
    std::optional<std::optional<std::string>> TextAttribute(int32_t id) override {
        auto at = texts.find(id);
        if (at == texts.end()) return std::nullopt;
        return at->second;
    }
};

inline std::shared_ptr<FakePlayer> InstallPlayer() {
    auto player = std::make_shared<FakePlayer>();
    QXServices::Instance().Regist<IAppPlayer>(player);
    return player;
}

// The monitor events the peer received, as "id" or "id P1=v1 P2=v2 ...".
inline std::vector<std::string> MonitorEvents() {
    std::vector<std::string> events;
    for (const auto& call : device::SdkPeer::CallsTo("monitor")) {
        std::string text = call.Field("eventId").value_or("?");
        for (const auto& key : call.Keys())
            if (key != "eventId") text += " " + key + "=" + call.Field(key).value_or("null");
        events.push_back(text);
    }
    return events;
}

// The text arguments of every call of `method`, in order.
inline std::vector<std::string> Sent(std::string_view method) {
    std::vector<std::string> texts;
    for (const auto& call : device::SdkPeer::CallsTo(method)) texts.push_back(call.Text());
    return texts;
}

}  // namespace qx::sdktest
