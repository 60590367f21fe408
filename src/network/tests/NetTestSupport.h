#pragma once
// Shared fixture pieces: a response-type table over real protocol records, a recording host, and
// a log capture.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/XLogger.h"
#include "netrecords/ResponseItem.h"
#include "netrecords/ResponseItemList.h"
#include "network/NetHost.h"
#include "network/NetSetting.h"
#include "network/TypeTables.h"

namespace qx::nettest {

// Socket passes of 2 ms instead of the defaults, so a road over a loopback server takes few frames.
inline void UseQuickSocketPasses() {
    NetSetting::duration_send = 2;
    NetSetting::duration_receive = 2;
    NetSetting::duration_sleep = 2;
}

inline void UseResponseTypes(const std::vector<std::pair<int16_t, std::string>>& entries) {
    auto items = std::make_shared<
        OrderedMap<int16_t, std::shared_ptr<com::tolvo::messages::ResponseItem>>>();
    for (const auto& [id, name] : entries)
        items->insert_or_assign(id, std::make_shared<com::tolvo::messages::ResponseItem>(id, name));
    auto list = std::make_shared<com::tolvo::messages::ResponseItemList>(items);
    ResponseProtocolManager::Instance().SetData(list);
}

class RecordingHost final : public INetHost {
  public:
    std::atomic<bool> logined{false}, connectedToGame{false}, entering{false};
    std::atomic<int> relogins{0}, resends{0};
    // The transport clock's reading at the last relogin prompt.
    std::atomic<int64_t> reloginAtMs{0};
    bool IsLogined() const override { return logined; }
    bool IsConnectedToGameServer() const override { return connectedToGame; }
    bool IsEnteringGameServer() const override { return entering; }
    void Relogin() override {
        reloginAtMs = NetClock::NowMs();
        ++relogins;
    }
    void ResendLoginRequest() override { ++resends; }
    void Translate(ResponseWrapper&) override {}
};

class LogCapture final : public IXLogger {
  public:
    bool HandleMessage(XLogger::Message message) override {
        std::lock_guard lock(mutex);
        lines.push_back(message.text);
        return true;
    }
    bool Contains(const std::string& part) { return Count(part) > 0; }
    // Lines that hold `part`.
    size_t Count(const std::string& part) {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        lines.clear();
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace qx::nettest
