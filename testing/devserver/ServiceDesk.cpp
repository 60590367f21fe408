/*
 * Keeps customer-service questions in memory: the world file is read once into seed records, and
 * each account gets its own list on its first readable request. OnRequest reads the body, takes
 * the lock, files the question if there is one, and serializes the whole list while the lock is
 * still held. Questions gives a caller the same lists without creating any.
 */
#include "testing/devserver/ServiceDesk.h"

#include "protocol/ServiceProblemListResponse.h"
#include "protocol/ServiceProblemRequest.h"
#include "protocol/ServiceProblemResponse.h"
#include "testing/devserver/FeatureWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

ServiceDesk::ServiceDesk(const std::string& worldFile) {
    msg::ServiceProblemListResponse world;
    ReadWorldFile(worldFile, world);
    if (auto list = world.get_ServiceProblemList()) seed_ = *list;
}

// Creates the account's entry on first use, so the caller must hold lock_. Map nodes stay put, so
// the reference survives later inserts for other accounts.
ServiceDesk::List& ServiceDesk::Of(const std::string& account) {
    auto at = byAccount_.find(account);
    if (at == byAccount_.end()) {
        // Each account gets its own copies, so one account's questions never show in another's.
        List copies;
        for (const auto& q : seed_)
            copies.push_back(std::make_shared<msg::ServiceProblemResponse>(*q));
        for (const auto& q : copies) q->set_NickName(account);
        at = byAccount_.emplace(account, std::move(copies)).first;
    }
    return at->second;
}

std::optional<ServiceDesk::Answer> ServiceDesk::OnRequest(const std::string& account,
                                                          const ParsedRequest& request) {
    auto asked = ReadRequest<msg::ServiceProblemRequest>(request);
    if (!asked) return std::nullopt;
    auto warning = [](const char* text) {
        auto [type, body] = WarningRecord(text);
        return Answer{type, std::move(body)};
    };
    std::lock_guard g(lock_);
    auto& list = Of(account);
    // Any kind other than kAsk falls through to the plain listing.
    if (asked->get_ReqType() == kAsk) {
        const std::string text = asked->get_Problem_desc().value_or("");
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) return warning(kEmptyQuestion);
        // Exactly kMaxQuestion bytes still pass; one more is refused and nothing is filed.
        if (text.size() > kMaxQuestion) return warning(kLongQuestion);
        // One above the highest id in the list: ids 3 and 7 give 8, an empty list gives 1.
        int32_t next = 1;
        for (const auto& q : list) next = std::max(next, q->get_Id() + 1);
        list.push_back(std::make_shared<msg::ServiceProblemResponse>(next, asked->get_ProplemType(),
                                                                     0, account, text, ""));
    }
    // Both an ask and a list are answered with the list as it now stands.
    msg::ServiceProblemListResponse answer;
    List copy = list;
    answer.set_ServiceProblemList(std::make_shared<List>(std::move(copy)));
    return Answer{kListResponse, RecordBytes(answer)};
}

std::vector<std::shared_ptr<msg::ServiceProblemResponse>> ServiceDesk::Questions(
    const std::string& account) const {
    std::lock_guard g(lock_);
    auto at = byAccount_.find(account);
    // An account without an entry yet gets the seed records themselves, still with the world
    // file's nicknames.
    return at == byAccount_.end() ? seed_ : at->second;
}

std::string ServiceWorldFile() { return WorldFile("service.json"); }

}  // namespace qx::devserver
