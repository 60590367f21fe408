#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Messages.h"
#include "engine/Time.h"

namespace devicetest {

// The client's end of the Java messages: a behaviour on the callback object that keeps what
// arrives, with the frame it arrived in.
class Inbox : public engine::Behaviour {
  public:
    struct Item {
        std::string method;
        std::string text;
        int frame = 0;
        // The callback message's parts ("" for a memory report).
        std::string type() const { return part("callbackType"); }
        int code() const { return std::stoi(part("code")); }
        std::string data() const { return part("data"); }
        // A member of the data object, read as text.
        std::string dataField(const std::string& key) const {
            auto j = nlohmann::json::parse(data());
            return j.at(key).get<std::string>();
        }

      private:
        std::string part(const char* key) const {
            auto j = nlohmann::json::parse(text);
            const auto& v = j.at(key);
            return v.is_string() ? v.get<std::string>() : v.dump();
        }
    };
    std::vector<Item> items;
    // Runs on each arrival, as the client's handler would.
    std::function<void(const Item&)> onItem;

    void OnGameSdkCallback(const std::string& m) {
        Add({"OnGameSdkCallback", m, engine::Time::frameCount()});
    }
    void OnDevMemMonitor(const std::string& m) {
        Add({"OnDevMemMonitor", m, engine::Time::frameCount()});
    }
    void Add(Item item) {
        items.push_back(item);
        if (onItem) onItem(item);
    }

    std::vector<std::string> Types() const {
        std::vector<std::string> out;
        for (const auto& i : items)
            out.push_back(i.method == "OnGameSdkCallback" ? i.type() : i.text);
        return out;
    }

    // The callback object as the client makes it.
    static engine::Ref<Inbox> Make(const std::string& name = "SDKCallback") {
        static bool registered = [] {
            engine::Messages::Register<Inbox, const std::string&>("OnGameSdkCallback",
                                                                  &Inbox::OnGameSdkCallback);
            engine::Messages::Register<Inbox, const std::string&>("OnDevMemMonitor",
                                                                  &Inbox::OnDevMemMonitor);
            return true;
        }();
        (void)registered;
        return engine::GameObject::Create(name)->AddComponent<Inbox>();
    }
};

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 30);
}

}  // namespace devicetest
