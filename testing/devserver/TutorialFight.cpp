/*
 * Holds one fight both as raw bytes and as a decoded record: the bytes open the fight unchanged,
 * the record supplies the general id and the result. SetScript has to succeed before OnRequest
 * answers anything. Two counters pair each settlement with an earlier opening, and one mutex
 * guards all this state.
 */
#include "testing/devserver/TutorialFight.h"

#include <fstream>
#include <iterator>

#include "protocol/QX8_DungeonRequest.h"
#include "protocol/RpgDungeonRequest.h"
#include "protocol/RpgFightResponse.h"
#include "thrift/Protocol.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

std::string TutorialFight::BuiltScript(const std::filesystem::path& contentDir) {
    std::ifstream in(contentDir / "Configure" / "thrift" / "FirstRpgFight.bytes", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TutorialFight::SetScript(const std::string& record) {
    auto fight = std::make_shared<msg::RpgFightResponse>();
    try {
        // Decoded into a local object before locking, so bytes that fail leave an earlier script
        // in place.
        thrift::Deserialize(*fight, reinterpret_cast<const uint8_t*>(record.data()), record.size());
    } catch (const std::exception&) {
        return false;
    }
    std::lock_guard g(lock_);
    script_ = record;
    record_ = std::move(fight);
    return true;
}

bool TutorialFight::HasScript() const {
    std::lock_guard g(lock_);
    return record_ != nullptr;
}

int32_t TutorialFight::GeneralId() const {
    std::lock_guard g(lock_);
    return record_ ? record_->get_General_id() : 0;
}

std::optional<std::vector<uint8_t>> TutorialFight::OnRequest(const ParsedRequest& request,
                                                             bool& readable) {
    // Set first, so an empty answer with `readable` still true means the request was simply not
    // for this fight.
    readable = true;
    std::lock_guard g(lock_);
    if (request.type == kDungeonRequest) {
        auto dungeon = ReadRequest<msg::QX8_DungeonRequest>(request);
        if (!dungeon) {
            readable = false;
            return std::nullopt;
        }
        // The null test must come first, as the last comparison reads through record_.
        if (!record_ || dungeon->get_ReqType() != kFightAtPoint ||
            dungeon->get_Dungeon_general_id() != record_->get_General_id())
            return std::nullopt;
        ++opened_;
        return ResponseFrame({{kFightResponse, script_}}, true);
    }
    if (request.type != kFightRequest) return std::nullopt;
    auto fight = ReadRequest<msg::RpgDungeonRequest>(request);
    if (!fight) {
        readable = false;
        return std::nullopt;
    }
    // Only the settlement of an opened fight is answered: the script already ends with the
    // fight's last action, so nothing asks for more.
    if (!record_ || fight->get_ReqType() != kSettle || opened_ == settled_) return std::nullopt;
    ++settled_;
    // Works on a copy, so the stored record keeps its actions for the next opening.
    msg::RpgFightResponse result = *record_;
    result.set_RespType(kResultRespType);
    result.set_FightActionList(nullptr);
    // Clearing the flag too leaves the list out of the serialized result.
    result.__isset.fightActionList = false;
    return ResponseFrame({{kFightResponse, RecordBytes(result)}});
}

int TutorialFight::Opened() const {
    std::lock_guard g(lock_);
    return opened_;
}

int TutorialFight::Settled() const {
    std::lock_guard g(lock_);
    return settled_;
}

}  // namespace qx::devserver
