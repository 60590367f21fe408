/*
 * Lets a test control what the player mirror reads and observe what it sends out. The builders
 * make records with a single value slot filled, and the dictionary and the log capture are
 * installed by scope objects that register on construction and undo it on destruction. A test
 * therefore creates the scope objects before the calls that depend on them and reaches the shared
 * dictionary or log through their public member. Listener calls are stored in the order they
 * arrive.
 */
#pragma once
// What the player mirror tests share: attribute records, a constant dictionary with the maps the
// mirror reads, a log capture, and a listener that records what it hears.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/tests/EmptyConstData.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/StateValues.h"

namespace qx::state::test {

namespace msg = com::tolvo::messages;

// Only the id and the 32-bit slot are set. The mirror picks the value to announce by which slots
// are set, so the others have to stay untouched.
inline std::shared_ptr<msg::UpdatePlayerAttributeResponse> I32(int16_t id, int32_t v) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    r->set_Attribute_id(id);
    r->set_Attribute_value(v);
    return r;
}
inline std::shared_ptr<msg::UpdatePlayerAttributeResponse> I64(int16_t id, int64_t v) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    r->set_Attribute_id(id);
    r->set_Attribute_value_long(v);
    return r;
}
inline std::shared_ptr<msg::UpdatePlayerAttributeResponse> Text(int16_t id, std::string v) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    r->set_Attribute_id(id);
    r->set_Attribute_str(std::move(v));
    return r;
}

// The tests fill the public maps directly. An unknown id gives the empty text of the base class or
// a null dictionary.
class TestConsts : public data::test::EmptyConstData {
  public:
    const std::string& Get(int32_t id) override {
        auto it = texts.find(id);
        return it == texts.end() ? empty_ : it->second;
    }
    std::shared_ptr<StringDict> GetStringDict(int32_t id) override {
        auto it = stringDicts.find(id);
        return it == stringDicts.end() ? nullptr : it->second;
    }
    std::shared_ptr<I32Dict> GetI32Dict(int32_t id) override {
        auto it = i32Dicts.find(id);
        return it == i32Dicts.end() ? nullptr : it->second;
    }
    std::map<int32_t, std::string> texts;
    std::map<int32_t, std::shared_ptr<StringDict>> stringDicts;
    std::map<int32_t, std::shared_ptr<I32Dict>> i32Dicts;
};

// Registers the dictionary for the scope of a test.
class ScopedConsts {
  public:
    ScopedConsts() : consts(std::make_shared<TestConsts>()) {
        QXServices::Instance().Regist<IConstData>(consts);
    }
    // Registers null in place of the dictionary, so the service does not keep it beyond the scope.
    ~ScopedConsts() { QXServices::Instance().Regist<IConstData>(nullptr); }
    std::shared_ptr<TestConsts> consts;
};

class LogLines final : public IXLogger {
  public:
    bool HandleMessage(XLogger::Message message) override {
        // Guards the lines against a message arriving from another thread while a test counts.
        std::lock_guard lock(mutex_);
        lines_.push_back(message.text);
        return true;
    }
    // Counts lines, not occurrences: a line that contains the part twice adds 1.
    size_t Count(const std::string& part) {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& l : lines_) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class ScopedLog {
  public:
    ScopedLog() : log(std::make_shared<LogLines>()) { XLogger::Regist(log); }
    ~ScopedLog() { XLogger::Unregist(log); }
    std::shared_ptr<LogLines> log;
};

struct Heard {
    AttributeValue value;
    int32_t type = 0;
    AttributeValueType kind = AttributeValueType::None;
};

class Recorder : public IPlayerUpdateListener {
  public:
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType kind) override {
        // Stored before the callback runs, so the callback already finds this call in heard, and
        // it may register or unregister listeners from there.
        heard.push_back({value, type, kind});
        if (onHear) onHear(*this);
    }
    std::vector<Heard> heard;
    std::function<void(Recorder&)> onHear;
};

}  // namespace qx::state::test
