#pragma once
// Recording stand-ins for the services the probes and the social and quest mirrors call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "app/AppScreens.h"
#include "protocol/DataCollectionRequest.h"

namespace qx::apptest {

class RecordingRequests final : public IProbeRequests {
  public:
    std::vector<std::shared_ptr<com::tolvo::messages::DataCollectionRequest>> reports;
    std::vector<std::string> calls;
    void SendDataCollectionRequest(
        std::shared_ptr<com::tolvo::messages::DataCollectionRequest> request) override {
        reports.push_back(std::move(request));
    }
    void SendQX8_OpenPlatformRequest(int8_t reqType, int32_t platformId) override {
        calls.push_back("open platform " + std::to_string(reqType) + " " +
                        std::to_string(platformId));
    }
    void SendActiveDegreeRequest(int8_t reqType, int32_t questId) override {
        calls.push_back("active degree " + std::to_string(reqType) + " " + std::to_string(questId));
    }
};

class RecordingGuide final : public IGuideConditions {
  public:
    std::vector<std::string> calls;
    void UpdateGuideCondition(int32_t kind, int32_t id, int32_t value, int32_t value2,
                              int32_t value3, bool flag1, bool flag2) override {
        calls.push_back(std::to_string(kind) + " " + std::to_string(id) + " " +
                        std::to_string(value) + " " + std::to_string(value2) + " " +
                        std::to_string(value3) + " " + (flag1 ? "true" : "false") + " " +
                        (flag2 ? "true" : "false"));
    }
};

class RecordingTags final : public INewTags {
  public:
    std::vector<std::pair<int32_t, int32_t>> updates;  // tag, count
    void Update(int32_t tag, int32_t count, bool) override { updates.emplace_back(tag, count); }
};

// The screen manager as far as the open screens go.
class OpenScreensOnly final : public IAppScreens {
  public:
    std::vector<int32_t> open;
    void Init(std::shared_ptr<void>, std::shared_ptr<void>) override {}
    void LoadAsync(int32_t, std::function<void()>, bool) override {}
    void Goto(const std::string&, std::function<void()>) override {}
    void ClearAllScene(int32_t, bool) override {}
    std::vector<int32_t> OpenScreens() override { return open; }
    std::optional<int8_t> TopBackKeyState() override { return std::nullopt; }
    void TopOnBack() override {}
    void TopProcessBackKey() override {}
};

}  // namespace qx::apptest
