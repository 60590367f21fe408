/*
 * Gives the tests objects to register in place of the real services, then to inspect or fill
 * through public members. The recorders append each call in order, either as the object itself or
 * as a line of text, and answer nothing. FakeConstData works the other way round: tests fill its
 * maps and the code under test reads them, with later changes seen by the next read.
 */
#pragma once
// Recording stand-ins for the services the probes and the social and quest mirrors call.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppProbeSeams.h"
#include "app/AppScreens.h"
#include "app/tests/ScreenFakes.h"
#include "data/ConstDict.h"
#include "data/tests/EmptyConstData.h"
#include "protocol/DataCollectionRequest.h"

namespace qx::apptest {

class RecordingRequests final : public IProbeRequests {
  public:
    std::vector<std::shared_ptr<com::tolvo::messages::DataCollectionRequest>> reports;
    std::vector<std::string> calls;
    void SendDataCollectionRequest(
        std::shared_ptr<com::tolvo::messages::DataCollectionRequest> request) override {
        // The report is kept as the very object that was sent, not as a copy.
        reports.push_back(std::move(request));
    }
    void SendQX8_OpenPlatformRequest(int8_t reqType, int32_t platformId) override {
        // to_string widens the int8_t to int, so the line holds the number; streaming it would
        // print a character.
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
        // Arguments are joined by spaces in call order, flags last, for example "1 2 3 4 5 true
        // false".
        calls.push_back(std::to_string(kind) + " " + std::to_string(id) + " " +
                        std::to_string(value) + " " + std::to_string(value2) + " " +
                        std::to_string(value3) + " " + (flag1 ? "true" : "false") + " " +
                        (flag2 ? "true" : "false"));
    }
};

class RecordingTags final : public INewTags {
  public:
    std::vector<std::pair<int32_t, int32_t>> updates;  // tag, count
    // The flag is ignored, so a test cannot tell from updates which value was passed.
    void Update(int32_t tag, int32_t count, bool) override { updates.emplace_back(tag, count); }
};

// The screen manager as far as the open screens go.
// A constant dictionary with the texts, integers and int64 maps a test puts in.
class FakeConstData final : public data::test::EmptyConstData {
  public:
    std::map<int32_t, std::string> texts;
    std::map<int32_t, int32_t> ints;
    std::map<int32_t, std::shared_ptr<I64Dict>> i64Dicts;

    // Returns a reference into the map, which stays valid while other entries are added but not
    // once its own is erased.
    const std::string& Get(int32_t id) override {
        auto it = texts.find(id);
        return it == texts.end() ? empty_ : it->second;
    }
    std::shared_ptr<I64Dict> GetI64Dict(int32_t id) override {
        // An unknown id gives null, not an empty dictionary.
        auto it = i64Dicts.find(id);
        return it == i64Dicts.end() ? nullptr : it->second;
    }
    int32_t GetI32(int32_t id, int32_t d) override {
        // The caller's default applies just when the id is absent; a stored 0 is returned as 0.
        auto it = ints.find(id);
        return it == ints.end() ? d : it->second;
    }
};

}  // namespace qx::apptest
