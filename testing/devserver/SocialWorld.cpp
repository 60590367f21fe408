/*
 * Plays the social side of a development server: chat, countries and their offices, friends, mail,
 * alliance invitations and red envelopes. OnEntered records a connection and greets the captain,
 * and OnRequest decodes a request by its record type and passes it to the matching handler. State
 * is kept by role or by country, mostly filled from seed files on first use, and guarded by lock_.
 * Helpers such as FriendsOf, MailOf, CabinetOf and ElectionOf expect the caller to hold that lock,
 * while CountryOf, NoticeOf, Say and Push take it themselves and are called without it. Chat lines
 * go out to all recorded connections, whereas most other answers go back to the asking one.
 */
#include "testing/devserver/SocialWorld.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>

#include "base/OrderedMap.h"
#include "base/Utf16.h"
#include "protocol/CabinetMemberInfo.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatRequest.h"
#include "protocol/ChatResponse.h"
#include "protocol/ClanInviteListResponse.h"
#include "protocol/ClanInviteResponse.h"
#include "protocol/ClanListResponse.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanRankingListResponse.h"
#include "protocol/ClanRankingRequest.h"
#include "protocol/ClanRankingResponse.h"
#include "protocol/ClanRequest.h"
#include "protocol/ClanResponse.h"
#include "protocol/ClanVoteListResponse.h"
#include "protocol/DungeonAllyResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/FriendsRequest.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ClanCabinetRequest.h"
#include "protocol/QX8_ClanCabinetResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_RedPacketsRequset.h"
#include "protocol/QX8_RedPacketsResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ReceivePlayer.h"
#include "protocol/RedPacketsInfo.h"
#include "protocol/RedPacketsReceive.h"
#include "protocol/ShortMsgListResponse.h"
#include "protocol/ShortMsgRequest.h"
#include "protocol/ShortMsgResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// OnRequest refuses a line that a player sends to this channel.
constexpr int8_t kReadOnly = 5;
constexpr int8_t kPrivate = 6;
// Counted in UTF-16 units, not bytes or characters: a character outside the basic plane uses two
// of the fifty.
constexpr size_t kMaxUnits = 50;
constexpr int16_t kAttributeList = 38;
constexpr int8_t kSendable = 1;
// The gold of a whole envelope, divided by its shares: three shares give 40 each. The division
// rounds down, so seven shares give 17 each and one gold is left over.
constexpr int32_t kEnvelopeGold = 120;
constexpr int32_t kGoldIcon = 300300;
// The award type that goldOf adds up when a mail is claimed; awards of other types show in the
// popup without being paid as gold.
constexpr int8_t kGoldType = 1;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// Records the connection for every role, then greets the captain with kept private lines, news,
// seeded chat and an envelope. The first block ends before the greeting because the methods called
// there take lock_ themselves.
void SocialWorld::OnEntered(const std::string& role, const Reply& reply) {
    {
        std::lock_guard g(lock_);
        connections_.emplace_back(role, reply);
        // try_emplace leaves an existing country alone, so entering again does not undo a move.
        // The mark in givenCountry_ is set with the first assignment and lets the role still join
        // a country of its choice.
        if ((role == LoginRoad::kCaptainRole || role == LoginRoad::kRecruitRole) &&
            countries_.try_emplace(role, kEnteredCountry).second)
            givenCountry_.insert(role);
    }
    // Only the captain, whom the walks use, is greeted: the default account's road stays quiet.
    if (role != LoginRoad::kCaptainRole) return;
    // Without a delay the kept lines and the news go out before the chat seeds; with one they
    // follow later from a background task.
    if (offlineDelay_.count() == 0) {
        SendOffline(role, reply);
        SendNews(reply);
    } else {
        std::lock_guard g(lock_);
        // Role and reply are captured by value because the task runs after this call has returned.
        // It also uses this object, which must outlive it.
        later_.emplace_back([this, role, reply](std::stop_token stop) {
            std::unique_lock l(lock_);
            // The predicate is constantly false, so the wait ends either when the delay has passed
            // or when a stop is requested. The next check tells the two apart, and a stop means
            // nothing is sent.
            if (stopped_.wait_for(l, stop, offlineDelay_, [] { return false; })) return;
            if (stop.stop_requested()) return;
            // Released first because SendOffline takes the same lock.
            l.unlock();
            SendOffline(role, reply);
            SendNews(reply);
        });
    }
    // The seeded lines go through Say like live ones, so they get fresh ids and times and reach
    // every connection.
    msg::ChatAllResponse seed(0);
    ReadWorldFile("social_chat.json", seed);
    if (!seed.get_ChatResponseList()) return;
    for (const auto& line : *seed.get_ChatResponseList())
        if (line)
            Say(line->get_User_id(), line->get_User_name().value_or(kScoutName),
                line->get_ChatType(), line->get_Content().value_or(""));
    // Three shares on channel 1, so each taker gets 120 / 3 = 40 gold.
    DropEnvelope(kScoutName, 1, 3, "Good luck on the roads!");
}

// Builds a public line, numbers it, and sends it to everyone connected. The returned id lets
// DropEnvelope remember which line announced an envelope, so that line can be changed later. The
// caller must not hold lock_.
int64_t SocialWorld::Say(int32_t userId, const std::string& name, int8_t channel,
                         const std::string& text) {
    auto line = std::make_shared<msg::ChatResponse>();
    line->set_ChatType(channel);
    line->set_Content(text);
    line->set_User_id(userId);
    line->set_User_name(name);
    line->set_Icon(IconOf(userId));
    line->set_ChatTime(NowMs());
    line->set_Msg_type(0);
    {
        // Held just for the counter; Push below locks again.
        std::lock_guard g(lock_);
        line->set_Id(nextId_++);
    }
    Push(line);
    return line->get_Id();
}

// The captain's portrait comes from a callback when one is set, and everyone else gets the fixed
// icon. OnPrivate and OnCabinet call this while holding lock_, so the callback must not come back
// to a method that takes it.
int32_t SocialWorld::IconOf(int32_t userId) const {
    if (userId == LoginRoad::kUserId && captainPortrait_) return captainPortrait_();
    return kPlayerIcon;
}

// Looks a player up by id in a list that is read once, on the first call, and shared from then on.
// The result is a copy of the few fields a profile needs.
std::optional<KnownPlayer> SocialWorld::Known(int32_t userId) {
    // Everyone the chat's lines, the friends, the strangers' requests and the mail name.
    static const std::shared_ptr<msg::MyFriendsResponse> people = [] {
        auto p = std::make_shared<msg::MyFriendsResponse>();
        ReadWorldFile("social_players.json", *p);
        return p;
    }();
    // The player's own id gives nothing here, like an id the list does not hold.
    if (userId == LoginRoad::kUserId || !people->get_FriendList()) return std::nullopt;
    for (const auto& f : *people->get_FriendList())
        if (f && f->get_User_id() == userId)
            return KnownPlayer{f->get_UserName().value_or(""), f->get_Icon(), f->get_PlayerLevel(),
                               f->get_Fighting_long()};
    return std::nullopt;
}

// Keeps the line for Heard and then sends it as a batch of one, with type 0 for a new line.
void SocialWorld::Push(const std::shared_ptr<msg::ChatResponse>& line) {
    {
        std::lock_guard g(lock_);
        heard_.push_back(line);
    }
    PushBatch(0, {line});
}

// Sends the lines to every connection. The batch is encoded once, so all receivers get the same
// bytes.
void SocialWorld::PushBatch(int8_t chatType, const Lines& lines) {
    msg::ChatAllResponse batch(chatType);
    batch.set_ChatResponseList(std::make_shared<Lines>(lines));
    const auto bytes = RecordBytes(batch);
    std::vector<Reply> to;
    {
        // The replies are copied under the lock and called after it is released, so sending cannot
        // block other requests or lock twice.
        std::lock_guard g(lock_);
        for (const auto& [role, reply] : connections_) to.push_back(reply);
    }
    for (const auto& reply : to) reply({{kChatBatch, bytes}});
}

void SocialWorld::SendNews(const Reply& reply) {
    // The realm's news reaches every player as warnings of the bubble kind, which roll through
    // the main city's speech bubble and never open a dialog.
    std::vector<std::pair<int16_t, std::string>> news;
    for (const char* text : kNews)
        news.emplace_back(27, RecordBytes(msg::WarningResponse(kNewsBubble, text)));
    // All the news goes out in a single reply, one record for each text.
    reply(news);
}

// Sends the private lines kept for an absent player and files them in his conversations as unread.
// Without seeded lines it returns before the role is marked as served.
void SocialWorld::SendOffline(const std::string& role, const Reply& reply) {
    msg::ChatAllResponse kept(kOfflineBatch);
    ReadWorldFile("social_offline.json", kept);
    if (!kept.get_ChatResponseList()) return;
    auto lines = std::make_shared<Lines>();
    {
        std::lock_guard g(lock_);
        // The server keeps a line for an absent player until he next enters, then forgets it.
        if (std::find(offlineSent_.begin(), offlineSent_.end(), role) != offlineSent_.end()) return;
        // Marked under the same lock as the check above, so two connections of one role cannot
        // both receive the lines.
        offlineSent_.push_back(role);
        const auto& seeds = *kept.get_ChatResponseList();
        // Lines are spaced a minute apart and end at the present: of three, the first is two
        // minutes old, the second one minute, and the last is from now.
        int64_t at = NowMs() - static_cast<int64_t>(seeds.size()) * 60 * 1000;
        for (const auto& seed : seeds) {
            if (!seed) continue;
            // A copy, so that recipient, time and id are set on the line's own object and not on
            // the seed.
            auto line = std::make_shared<msg::ChatResponse>(*seed);
            line->set_ChatType(kPrivate);
            line->set_To_user_id(LoginRoad::kUserId);
            line->set_ChatTime(at += 60 * 1000);
            line->set_Id(nextId_++);
            // The conversation and the batch hold the same line object. Each line raises the
            // unread count by one.
            auto& talk = conversations_[role][line->get_User_id()];
            talk.lines.push_back(line);
            ++talk.unread;
            lines->push_back(line);
        }
    }
    // Set again after the file was read into the object, so the batch type does not depend on what
    // the file says.
    kept.set_ChatType(kOfflineBatch);
    kept.set_ChatResponseList(lines);
    reply({{kChatBatch, RecordBytes(kept)}});
}

// Returns false when the request cannot be decoded, and otherwise what its handler returns. A
// refusal still counts as handled: the player gets a warning and the result is true.
bool SocialWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    if (request.type == kMailRequest) {
        auto mail = ReadRequest<msg::ShortMsgRequest>(request);
        return mail && OnMail(role, *mail, reply);
    }
    if (request.type == kClanRequest) {
        auto clan = ReadRequest<msg::ClanRequest>(request);
        return clan && OnClan(role, *clan, reply);
    }
    if (request.type == kCabinetRequest) {
        auto cabinet = ReadRequest<msg::QX8_ClanCabinetRequest>(request);
        return cabinet && OnCabinet(role, *cabinet, reply);
    }
    if (request.type == kClanRankingRequest) {
        auto ranking = ReadRequest<msg::ClanRankingRequest>(request);
        return ranking && OnClanRanking(role, *ranking, reply);
    }
    if (request.type == kFriendsRequest) {
        auto friends = ReadRequest<msg::FriendsRequest>(request);
        return friends && OnFriends(role, *friends, reply);
    }
    if (request.type == kAllyRequest) return OnAlly(role, request, reply);
    if (request.type == kEnvelopeRequest) {
        auto envelope = ReadRequest<msg::QX8_RedPacketsRequset>(request);
        return envelope && OnEnvelope(role, *envelope, reply);
    }
    // Any record type not matched above is tried as a chat request.
    auto asked = ReadRequest<msg::ChatRequest>(request);
    if (!asked) return false;
    const std::string text = asked->get_Content().value_or("");
    const int8_t channel = asked->get_ChatType();
    // Private lines go by a friend's name to OnPrivate and reach no other connection; the other
    // channels are public.
    if (channel == kPrivate) {
        if (text.empty() || utf16::Length(text) > kMaxUnits) {
            reply({WarningRecord(kRefused)});
            return true;
        }
        return OnPrivate(role, asked->get_NickName().value_or(""), text, reply);
    }
    if (text.empty() || utf16::Length(text) > kMaxUnits || channel == kReadOnly) {
        reply({WarningRecord(kRefused)});
        return true;
    }
    // No separate answer is needed: the sender sees the line because it goes to his connection
    // too.
    Say(LoginRoad::kUserId, role, channel, text);
    return true;
}

// ---- countries

int32_t SocialWorld::CountryOf(const std::string& role) const {
    // Gives 0 for a role without a country, and the handlers test for that value. It takes lock_,
    // so it must be called before a handler locks.
    std::lock_guard g(lock_);
    auto it = countries_.find(role);
    return it == countries_.end() ? 0 : it->second;
}

// An empty result means that no notice was written here. A notice saved as empty reads the same,
// so the country page then shows its own text again.
std::string SocialWorld::NoticeOf(int32_t country) const {
    std::lock_guard g(lock_);
    auto it = notices_.find(country);
    return it == notices_.end() ? std::string() : it->second;
}

// Serves the country requests by kind. Where lock_ is needed it is taken in small blocks inside
// the cases, because CountryOf, CountryPage, Donate and ContributionPage lock on their own.
bool SocialWorld::OnClan(const std::string& role, const msg::ClanRequest& r, const Reply& reply) {
    // kList and kPage are both 0. The check before the switch tells them apart: the page needs a
    // country id in the request and a role that has a country, and anything else gets the list.
    constexpr int8_t kList = 0, kJoin = 1, kNotice = 3, kMove = 7, kPage = 0, kCandidates = 15;
    constexpr int8_t kDonate = 6, kElection = 8, kVote = 9, kManifesto = 10, kWeekPage = 11,
                     kAllPage = 12, kStand = 16;
    msg::ClanInviteListResponse seed;
    ReadWorldFile("social_countries.json", seed);
    auto known = [&](int32_t id) {
        if (seed.get_ListClan())
            for (const auto& c : *seed.get_ListClan())
                if (c && c->get_Clan_id() == id) return true;
        return false;
    };
    // Tells the client its new country as an attribute update, wrapped in a list because that is
    // the record's form.
    auto pushCountry = [&](int32_t id) {
        auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(kCountryAttribute));
        a->set_Attribute_value(id);
        msg::UpdatePLayerAttributeListResponse list(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                std::vector{a}));
        reply({{kAttributeList, RecordBytes(list)}});
    };
    // The field changes its meaning with the kind: for a vote or a manifesto it holds a
    // candidate's user id, and for joining, moving and notices it holds a country.
    const int32_t id = r.get_Clan_id();
    // The country page asks with its own country; the country choice with none (0).
    if (r.get_ReqType() == kPage && id != 0 && CountryOf(role) != 0) {
        reply({{kCountryPage, RecordBytes(*CountryPage(role, false))}});
        return true;
    }
    switch (r.get_ReqType()) {
        case kList:
            reply({{kCountryList, RecordBytes(seed)}});
            return true;
        case kCandidates:
            reply({{kCountryPage, RecordBytes(*CountryPage(role, true))}});
            return true;
        case kElection:
        case kVote:
        case kManifesto:
        case kStand: {
            // Read before the lock below, since CountryOf takes the same one.
            const int32_t own = CountryOf(role);
            if (own == 0) {
                reply({WarningRecord(kNoCountry)});
                return true;
            }
            std::lock_guard g(lock_);
            auto& e = ElectionOf(own);
            std::shared_ptr<msg::ClanOfficerResponse> candidate;
            if (const auto& list = e.list->get_OfficerList())
                for (const auto& c : *list)
                    if (c && c->get_User_id() == id) candidate = c;
            const bool voted = std::find(e.voters.begin(), e.voters.end(), role) != e.voters.end();
            // One vote a role for a candidate of the list; only a candidate writes his manifesto.
            if (r.get_ReqType() == kVote) {
                // An unknown candidate and a second vote get the same warning, and neither changes
                // a count.
                if (!candidate || voted) {
                    reply({WarningRecord(kNoVote)});
                    return true;
                }
                candidate->set_Vote_num(candidate->get_Vote_num() + 1);
                e.voters.push_back(role);
            } else if (r.get_ReqType() == kManifesto) {
                // The candidate must be on the list and be the player himself, so a manifesto
                // cannot be written for someone else.
                if (!candidate || id != LoginRoad::kUserId) {
                    reply({WarningRecord(kNoVote)});
                    return true;
                }
                candidate->set_Manifesto(r.get_Notice().value_or(""));
            } else if (r.get_ReqType() == kStand) {
                // The role stands in the election itself, once.
                const auto& list = e.list->get_OfficerList();
                const bool standing =
                    list && std::any_of(list->begin(), list->end(), [](const auto& c) {
                        return c && c->get_User_id() == LoginRoad::kUserId;
                    });
                if (standing) {
                    reply({WarningRecord(kStanding)});
                    return true;
                }
                auto me = std::make_shared<msg::ClanOfficerResponse>(0, "Candidate", 0);
                me->set_User_id(LoginRoad::kUserId);
                me->set_User_name(role);
                me->set_Vote_num(0);
                me->set_Vote_contribute(0);
                me->set_Manifesto("");
                me->set_IsOriginator(1);
                // A seed without candidates has no list yet, so one is made before the role is
                // added. The list is then fetched again to reach the new one.
                if (!list)
                    e.list->set_OfficerList(
                        std::make_shared<std::vector<std::shared_ptr<msg::ClanOfficerResponse>>>());
                e.list->get_OfficerList()->push_back(me);
            }
            // All four kinds end here. A plain look changes nothing, and the others answer with
            // the list as they have just changed it.
            reply({{kElectionList, ElectionBytes(role, own)}});
            return true;
        }
        case kWeekPage:
        case kAllPage:
        case kDonate: {
            const int32_t own = CountryOf(role);
            // The country is tested first, so Donate is not called for a role without one. A
            // failed gift has changed nothing by this point.
            if (own == 0 || (r.get_ReqType() == kDonate && !Donate(role, own, r))) {
                reply({WarningRecord(own == 0 ? kNoCountry : kNoGift)});
                return true;
            }
            // A gift is answered with the weekly page, which shows the new treasury and the gift's
            // log line.
            const int8_t page = r.get_ReqType() == kDonate ? kWeekPage : r.get_ReqType();
            reply({{kCountryPage, RecordBytes(ContributionPage(role, own, page))}});
            return true;
        }
        case kJoin:
        case kMove: {
            const int32_t now = CountryOf(role);
            bool given = false;
            {
                std::lock_guard g(lock_);
                given = givenCountry_.count(role) != 0;
            }
            // Joining is for a role without a chosen country, moving for one with another.
            const bool allowed = r.get_ReqType() == kJoin ? now == 0 || given : now != 0;
            // The order decides which reason the player reads: an unknown country first, then the
            // one he is already in, then a wrong kind of request. A role with a country it was
            // given may join another once; after that joining is refused and it has to move.
            const char* refusal = !known(id)  ? kNoCountry
                                  : now == id ? kInCountry
                                  : !allowed  ? (now == 0 ? kNoCountryToLeave : kHasCountry)
                                              : nullptr;
            if (refusal) {
                reply({WarningRecord(refusal)});
                return true;
            }
            {
                std::lock_guard g(lock_);
                // The choice is now the role's own, so the mark of a given country goes with it.
                countries_[role] = id;
                givenCountry_.erase(role);
            }
            pushCountry(id);
            return true;
        }
        // Kinds 4 and 5 are appointments, and so is kind 3 when it names a user but brings no
        // notice. What is left of kind 3 concerns the country's notice.
        case kNotice + 1:
        case kNotice + 2:
        case kNotice:
            if (r.get_ReqType() != kNotice || (r.get_User_name() && !r.get_Notice()))
                return OnAppoint(role, r, reply);
            {
                const int32_t own = CountryOf(role);
                // The notice can be changed just for the role's own country, and the request must
                // name that country.
                if (own == 0 || own != id) {
                    reply({WarningRecord(kNoCountry)});
                    return true;
                }
                // A request without a notice leaves the notice as it was.
                if (r.get_Notice()) {
                    std::lock_guard g(lock_);
                    notices_[own] = *r.get_Notice();
                }
                // The country as it now stands, its notice with it.
                msg::ClanResponse country(own, "");
                // Runs after the notice is stored and the lock released, because CountryPage reads
                // the notice back through NoticeOf. If the page has no row for the country, the
                // bare one made above is sent.
                if (auto page = CountryPage(role, false); page->get_ClanList())
                    for (const auto& c : *page->get_ClanList())
                        if (c && c->get_Clan_id() == own) country = *c;
                reply({{kCountryUpdate, RecordBytes(country)}});
                return true;
            }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
}

// Answers every appointment with a warning and changes no state. The reasons are checked in order:
// no country, not a candidate, no right.
bool SocialWorld::OnAppoint(const std::string& role, const msg::ClanRequest& r,
                            const Reply& reply) {
    // Only a country's king appoints, one of the page's candidates. The dev world's kings are
    // its scripted players, so a role is told why it cannot; the notice stays as it was.
    const int32_t own = CountryOf(role);
    // The id of the user to appoint comes in the request's Donate_money field.
    bool candidate = false;
    if (auto only = CountryPage(role, true); only->get_DungeonAllyList())
        for (const auto& c : *only->get_DungeonAllyList())
            if (c && c->get_User_id() == r.get_Donate_money()) candidate = true;
    reply({WarningRecord(own == 0 ? kNoCountry : !candidate ? kNoCandidate : kNoRight)});
    return true;
}

// Builds the country page, or with candidates set just the list of players who can be appointed.
// The file is read anew on each call, so changes to the rows last for one answer, and written
// notices must be laid over them every time. It takes lock_ through its helpers.
std::shared_ptr<msg::ClanListResponse> SocialWorld::CountryPage(const std::string& role,
                                                                bool candidates) const {
    auto page = std::make_shared<msg::ClanListResponse>();
    ReadWorldFile("social_country_page.json", *page);
    if (candidates) {
        // A fresh answer takes over the candidates alone, so nothing else from the file is sent.
        msg::ClanListResponse only(0);
        if (page->get_DungeonAllyList()) only.set_DungeonAllyList(page->get_DungeonAllyList());
        *page = only;
        return page;
    }
    msg::ClanListResponse shown(0);
    const int32_t own = CountryOf(role);
    if (auto list = page->get_ClanList()) {
        for (const auto& c : *list) {
            if (!c) continue;
            // Every country's row shows its written notice, not just the role's own.
            const std::string notice = NoticeOf(c->get_Clan_id());
            if (!notice.empty()) c->set_Notice(notice);
            // From here on the role's own country supplies the page's fields: its written notice,
            // and as king the officer with ranking id 1.
            if (c->get_Clan_id() != own) continue;
            if (!notice.empty()) shown.set_Notice(notice);
            if (c->get_OfficerList())
                for (const auto& o : *c->get_OfficerList())
                    if (o && o->get_Clan_ranking_id() == 1) shown.set_KingUserId(o->get_User_id());
        }
        shown.set_ClanList(list);
    }
    *page = shown;
    return page;
}

// Books a gift on the country's treasury, the role's total and the country's log. An unknown kind
// counts as amount 0 and is refused together with negative amounts before anything is changed.
bool SocialWorld::Donate(const std::string& role, int32_t country, const msg::ClanRequest& r) {
    // Money (kind 1) or gold (kind 2), a positive amount of one of them.
    const int64_t amount = r.get_Donate_type() == 1   ? r.get_Donate_money()
                           : r.get_Donate_type() == 2 ? r.get_Donate_gold()
                                                      : 0;
    if (amount <= 0) return false;
    std::lock_guard g(lock_);
    // Money and gold go into the same sums: 100 money and 5 gold make 105.
    treasury_[country] += amount;
    contributed_[role] += amount;
    // The log is keyed by its time: two gifts within one millisecond keep a line each.
    auto& log = events_[country];
    // If the last line has time 1000 and the clock also says 1000, the new one gets 1001.
    // ContributionPage puts the log into a map by time, where an equal key would replace the
    // earlier line. The times also keep rising if the clock is set back.
    const int64_t at = log.empty() ? NowMs() : std::max(NowMs(), log.back().first + 1);
    log.emplace_back(at, role + " gave " + std::to_string(amount) +
                             (r.get_Donate_type() == 1 ? " money" : " gold"));
    return true;
}

// Gathers treasury, own contribution, log and ranked donors under one lock. The page number goes
// into the answer but does not change what is gathered.
msg::ClanListResponse SocialWorld::ContributionPage(const std::string& role, int32_t country,
                                                    int8_t page) const {
    msg::ClanListResponse answer(page);
    auto events = std::make_shared<OrderedMap<int64_t, std::string>>();
    auto top = std::make_shared<msg::TopTypeResponse>(0, "Contributors", "Given");
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::TopPlayerResponse>>>();
    {
        std::lock_guard g(lock_);
        auto t = treasury_.find(country);
        answer.set_Treasury_resources(t == treasury_.end() ? 0 : t->second);
        auto c = contributed_.find(role);
        answer.set_Contribute(static_cast<int32_t>(c == contributed_.end() ? 0 : c->second));
        if (auto e = events_.find(country); e != events_.end())
            for (const auto& [at, text] : e->second) events->insert_or_assign(at, text);
        // Sorted on a copy, largest first. The stable sort keeps donors with equal amounts in the
        // order of the map.
        std::vector<std::pair<std::string, int64_t>> givers(contributed_.begin(),
                                                            contributed_.end());
        std::stable_sort(givers.begin(), givers.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        int32_t rank = 0;
        for (const auto& [who, given] : givers) {
            auto it = countries_.find(who);
            // Donors are filtered by the country they are in now. One who moved brings his whole
            // total to the new country's ranking, while the old treasury keeps the gifts.
            if (it == countries_.end() || it->second != country) continue;
            ++rank;
            // The asking role gets the player's own id, and other rows get one made from the rank,
            // such as 90102 for rank 2. Such an id belongs to a place in this answer and not to a
            // donor.
            auto row = std::make_shared<msg::TopPlayerResponse>(
                rank, std::to_string(given), who == role ? LoginRoad::kUserId : 90100 + rank, who,
                0, 1);
            row->set_Guanzhi(rank == 1 ? "Patron" : "Donor");
            row->set_State(1);
            rows->push_back(row);
        }
    }
    answer.set_Event_map(events);
    top->set_Top(rows);
    answer.set_TopTypeResponse(top);
    return answer;
}

// Gives the country's cabinet and reads it from the seed on first use. Every country starts from
// the same file, so the id is set afterwards. The caller holds lock_ and gets the live object,
// whose changes stay.
msg::QX8_ClanCabinetResponse& SocialWorld::CabinetOf(int32_t country) {
    auto& kept = cabinets_[country];
    if (!kept) {
        kept = std::make_shared<msg::QX8_ClanCabinetResponse>(0);
        ReadWorldFile("social_cabinet.json", *kept);
        kept->set_ClanId(static_cast<int8_t>(country));
    }
    return *kept;
}

// Shows a cabinet, pays the daily award of an office, or lists, appoints and dismisses officers.
// The lock is held to the end, replies included, so Paid and IconOf run under it as well.
bool SocialWorld::OnCabinet(const std::string& role, const msg::QX8_ClanCabinetRequest& r,
                            const Reply& reply) {
    constexpr int8_t kLoad = 0, kAward = 1, kAppoint = 2, kDismiss = 3, kCandidates = 4;
    // Asked before locking, because CountryOf takes the same lock.
    const int32_t own = CountryOf(role);
    const int32_t clan = r.get_ClanId();
    const int8_t kind = r.get_ReqType();
    std::lock_guard g(lock_);
    // Button 103 takes the daily award of the office the role holds in its own country, once.
    auto heldOffice = [&]() -> std::shared_ptr<msg::CabinetMemberInfo> {
        if (own == 0) return nullptr;
        if (const auto& offices = CabinetOf(own).get_MemberInfoList())
            for (const auto& o : *offices)
                if (o && o->get_PlayerInfo() &&
                    o->get_PlayerInfo()->get_User_id() == LoginRoad::kUserId)
                    return o;
        return nullptr;
    };
    const bool taken =
        std::find(awardsTaken_.begin(), awardsTaken_.end(), role) != awardsTaken_.end();
    if (kind == kLoad) {
        // Any of the three countries' cabinets may be looked at, with a country or without.
        if (clan < 1 || clan > 3) {
            reply({WarningRecord(kNoCountry)});
            return true;
        }
        // This copy still shares the office objects with the stored cabinet. That is why the loop
        // below copies each row before changing it.
        msg::QX8_ClanCabinetResponse shown(CabinetOf(clan));
        // State 1 means that an award can be taken now: the cabinet is the role's own, he holds an
        // office in it and has not been paid.
        shown.set_State(clan == own && heldOffice() && !taken ? 1 : 0);
        // The player's office reads as his: the row carries the role's own name, and the line
        // above the offices says which one he holds, or that he holds none in this country.
        auto held = clan == own ? heldOffice() : nullptr;
        if (const auto& offices = CabinetOf(clan).get_MemberInfoList()) {
            auto rows = std::make_shared<std::vector<std::shared_ptr<msg::CabinetMemberInfo>>>();
            for (const auto& o : *offices) {
                if (!o) continue;
                auto row = std::make_shared<msg::CabinetMemberInfo>(*o);
                if (o->get_PlayerInfo() &&
                    o->get_PlayerInfo()->get_User_id() == LoginRoad::kUserId) {
                    // held is null for another country's cabinet, so the comparison fails there
                    // and the seeded player is removed from the row.
                    if (o == held) {
                        auto me = std::make_shared<msg::CabinetPlayerInfo>(*o->get_PlayerInfo());
                        me->set_User_name(role);
                        // And his own portrait, as his profile shows it.
                        if (captainPortrait_) me->set_Icon(IconOf(LoginRoad::kUserId));
                        row->set_PlayerInfo(me);
                    } else {
                        // Another country's office is not his.
                        row->set_PlayerInfo(nullptr);
                    }
                }
                rows->push_back(row);
            }
            shown.set_MemberInfoList(rows);
        }
        shown.set_MyCabinetDesc(held ? "You are the " + held->get_CabinetName().value_or("") + "."
                                     : std::string(kNoOfficeHere));
        reply({{kCabinetResponse, RecordBytes(shown)}});
        return true;
    }
    if (kind == kAward) {
        auto office = heldOffice();
        // Without an office the warning is about the missing right; with one it says that the
        // award was already taken.
        if (!office || taken) {
            reply({WarningRecord(office ? kAwardTaken : kNoRight)});
            return true;
        }
        awardsTaken_.push_back(role);
        msg::QX8_ClanCabinetResponse answer(kAward);
        answer.set_ClanId(static_cast<int8_t>(own));
        answer.set_State(0);
        // The award reads "<gold> gold a day".
        const std::string award = office->get_CabinetAward().value_or("");
        int64_t gold = 0;
        if (award.find(" gold") != std::string::npos)
            std::from_chars(award.data(), award.data() + award.size(), gold);
        auto records = Paid(role, gold);
        // Put in front of the payment: the client gets the cabinet, then the message, then the
        // gold.
        records.insert(records.begin(), {{kCabinetResponse, RecordBytes(answer)},
                                         WarningRecord("You took " + award + ".")});
        reply(records);
        return true;
    }
    if (kind != kAppoint && kind != kDismiss && kind != kCandidates) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    // The role acts on its own country's cabinet, from an office of rank 1 to 3 above the one
    // it changes, and ranks 2 and 3 not on each other's.
    auto& cabinet = CabinetOf(own == 0 ? 1 : own);
    // A role without a country gets cabinet 1 here merely so that the lookups have something to
    // read; the check below refuses it before any change.
    const auto& offices = cabinet.get_MemberInfoList();
    auto officeOf = [&](int8_t index) -> std::shared_ptr<msg::CabinetMemberInfo> {
        if (offices)
            for (const auto& o : *offices)
                if (o && o->get_Index() == index) return o;
        return nullptr;
    };
    // Gives 0 for an empty office, so that no player must have the id 0.
    auto holder = [](const msg::CabinetMemberInfo& o) {
        const auto& p = o.get_PlayerInfo();
        return p ? p->get_User_id() : 0;
    };
    int8_t mine = 0;
    if (offices)
        for (const auto& o : *offices)
            if (o && holder(*o) == LoginRoad::kUserId) mine = o->get_Index();
    const int8_t index = r.get_Index();
    auto office = officeOf(index);
    // Needed for rank 2 acting on rank 3, which the plain comparison of ranks would allow. The
    // opposite case and a role's own office already fail that comparison.
    const bool middle = (mine == 2 || mine == 3) && (index == 2 || index == 3);
    // Rank 1 may change office 2, and rank 2 may change office 4. Rank 4 is refused everywhere,
    // and so is a role without an office, whose rank is 0. The same check guards the list of
    // candidates.
    if (own == 0 || !office || mine < 1 || mine > 3 || mine >= index || middle) {
        reply({WarningRecord(kNoRight)});
        return true;
    }
    struct Candidate {
        int32_t id;
        const char* name;
        int64_t power;
        int64_t fighting;
    };
    static constexpr Candidate kPeople[] = {{kRangerId, "Ranger", 640, 7400},
                                            {kArcherId, "Archer", 520, 6900}};
    // Keeps a person from holding two offices: it filters the candidates shown and is asked again
    // when one is appointed.
    auto inOffice = [&](int32_t id) {
        return offices && std::any_of(offices->begin(), offices->end(),
                                      [&](const auto& o) { return o && holder(*o) == id; });
    };
    auto player = [](const Candidate& c) {
        auto p = std::make_shared<msg::CabinetPlayerInfo>();
        p->set_Icon(1);
        p->set_User_id(c.id);
        p->set_User_name(c.name);
        p->set_EfficacyNum(c.power);
        p->set_Max_fighting_capacity(c.fighting);
        return p;
    };
    msg::QX8_ClanCabinetResponse answer(kind);
    answer.set_ClanId(static_cast<int8_t>(own));
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::CabinetMemberInfo>>>();
    switch (kind) {
        case kCandidates:
            for (const auto& c : kPeople) {
                if (inOffice(c.id)) continue;
                auto row = std::make_shared<msg::CabinetMemberInfo>();
                row->set_Index(index);
                row->set_CabinetName(office->get_CabinetName().value_or(""));
                row->set_PlayerInfo(player(c));
                list->push_back(row);
            }
            break;
        case kAppoint: {
            const Candidate* pick = nullptr;
            // The pointer refers to the static table, so it stays valid after the loop. It is null
            // for an unknown id or for somebody already in office.
            for (const auto& c : kPeople)
                if (c.id == r.get_User_id() && !inOffice(c.id)) pick = &c;
            if (!pick) {
                reply({WarningRecord(kNoRight)});
                return true;
            }
            // Written to the stored office, so a former holder is replaced without a dismissal and
            // later looks show the new one.
            office->set_PlayerInfo(player(*pick));
            list->push_back(office);
            break;
        }
        default:  // dismiss
            // The request must name the current holder. One sent from an outdated view cannot
            // dismiss a successor.
            if (holder(*office) == 0 || holder(*office) != r.get_User_id()) {
                reply({WarningRecord(kNoRight)});
                return true;
            }
            office->set_PlayerInfo(nullptr);
            // The flag is cleared as well as the pointer, so the field no longer counts as set.
            office->__isset.playerInfo = false;
            list->push_back(office);
            break;
    }
    answer.set_MemberInfoList(list);
    reply({{kCabinetResponse, RecordBytes(answer)}});
    return true;
}

// Gives the country's election, with the candidates read from the seed on first use and the voters
// added later. The caller must hold lock_; changes through the reference stay.
SocialWorld::Election& SocialWorld::ElectionOf(int32_t country) {
    auto& e = elections_[country];
    if (!e.list) {
        e.list = std::make_shared<msg::ClanVoteListResponse>();
        ReadWorldFile("social_election.json", *e.list);
    }
    return e;
}

// Encodes the election as one role sees it. Whether he has voted is set on a copy, because the
// stored list is shared by all roles of the country. The caller holds lock_.
std::string SocialWorld::ElectionBytes(const std::string& role, int32_t country) {
    auto& e = ElectionOf(country);
    msg::ClanVoteListResponse seen(*e.list);
    seen.set_IsVote(std::find(e.voters.begin(), e.voters.end(), role) != e.voters.end());
    return RecordBytes(seen);
}

// Works like CabinetOf: one ranking for each country, read once and then changed in place, with
// lock_ held by the caller.
msg::ClanRankingListResponse& SocialWorld::RankingOf(int32_t country) {
    auto& kept = rankings_[country];
    if (!kept) {
        kept = std::make_shared<msg::ClanRankingListResponse>(0);
        ReadWorldFile("social_country_ranking.json", *kept);
        kept->set_Clan_id(country);
    }
    return *kept;
}

// Shows the ranking, fights for a place in it, or pays its award. All three are answered with the
// ranking as it stands afterwards.
bool SocialWorld::OnClanRanking(const std::string& role, const msg::ClanRankingRequest& r,
                                const Reply& reply) {
    constexpr int8_t kLoad = 0, kChallenge = 1, kAward = 5;
    const int32_t own = CountryOf(role);
    const int8_t kind = r.get_ReqType();
    auto warn = [&](const char* text) {
        reply({WarningRecord(text)});
        return true;
    };
    // The ranking of the own country; its award asks for no country of its own.
    if (own == 0) return warn(kNoCountry);
    if (kind != kAward && r.get_Clan_id() != own) return warn(kOwnCountryOnly);
    // A lock that can be released early, since warnings, the payment and the final reply happen
    // without it.
    std::unique_lock g(lock_);
    auto& ranking = RankingOf(own);
    auto& rows = ranking.get_ListRanking();
    auto rowOf = [&](auto match) -> std::shared_ptr<msg::ClanRankingResponse> {
        if (rows)
            for (const auto& row : *rows)
                if (row && match(*row)) return row;
        return nullptr;
    };
    auto mine = rowOf([](const auto& row) { return row.get_UserId() == LoginRoad::kUserId; });
    std::vector<std::pair<int16_t, std::string>> records;
    if (kind == kChallenge) {
        const int32_t slot = r.get_Clan_ranking_id();
        auto held = rowOf([slot](const auto& row) { return row.get_Clan_ranking_id() == slot; });
        // The comma expression releases the lock first and then returns the result of warn. The
        // refusals below use the same form.
        if (!held) return g.unlock(), warn(kNoRank);
        if (held == mine) return g.unlock(), warn(kOwnRank);
        // The count sits on the country's ranking, not on a role. Refused challenges do not raise
        // it, because the step comes after all checks.
        if (ranking.get_Times() >= ranking.get_Max_times()) return g.unlock(), warn(kNoChallenges);
        ranking.set_Times(ranking.get_Times() + 1);
        // The challenger wins the rank; its holder takes the challenger's old one, or leaves.
        const std::string beaten = held->get_PlayerName().value_or("");
        // Players are exchanged and the rank numbers stay with their rows: when the holder of rank
        // 5 beats rank 2, row 5 shows the beaten player and row 2 the winner. Without a row of the
        // challenger's own, the beaten player drops out.
        if (mine) {
            mine->set_PlayerName(beaten);
            mine->set_UserId(held->get_UserId());
            mine->set_Icon(held->get_Icon());
            mine->set_FightNum_long(held->get_FightNum_long());
        }
        held->set_PlayerName(role);
        held->set_UserId(LoginRoad::kUserId);
        held->set_Icon(1);
        held->set_FightNum_long(60000);
        records.push_back(
            WarningRecord("You won rank " + std::to_string(slot) + " from " + beaten + "."));
    } else if (kind == kAward) {
        if (!mine) return g.unlock(), warn(kNoRankAward);
        if (std::find(rankAwardsTaken_.begin(), rankAwardsTaken_.end(), role) !=
            rankAwardsTaken_.end())
            return g.unlock(), warn(kRankAwardTaken);
        // Marked before the lock is released and the gold paid, so a second request at the same
        // time is refused.
        rankAwardsTaken_.push_back(role);
        records.push_back(WarningRecord("You took " + std::to_string(kRankAward) + " gold."));
    } else if (kind != kLoad) {
        return g.unlock(), warn(kNotServed);
    }
    // Encoded under the lock after all changes, and put in front of any message.
    records.insert(records.begin(), {kCountryRanking, RecordBytes(ranking)});
    g.unlock();
    if (kind == kAward) {
        auto paid = Paid(role, kRankAward);
        // The payment goes between the ranking and the message, which is why it is inserted at the
        // second place.
        records.insert(records.begin() + 1, paid.begin(), paid.end());
    }
    reply(records);
    return true;
}

// ---- friends

SocialWorld::Friends& SocialWorld::FriendsOf(const std::string& role) {
    // A role's friends are read from the seed on the first call and kept from then on, so removals
    // and additions last. The caller must hold lock_.
    auto it = friends_.find(role);
    if (it != friends_.end()) return it->second;
    msg::MyFriendsResponse seed;
    ReadWorldFile("social_friends.json", seed);
    Friends list;
    if (seed.get_FriendList()) list = *seed.get_FriendList();
    return friends_.emplace(role, std::move(list)).first->second;
}

// Friend requests of a role, seeded on first use like the friends and from the same file. Answered
// requests stay in the list with a changed state. The caller must hold lock_.
SocialWorld::Lines& SocialWorld::RequestsOf(const std::string& role) {
    auto it = requests_.find(role);
    if (it != requests_.end()) return it->second;
    msg::MyFriendsResponse seed;
    ReadWorldFile("social_friends.json", seed);
    Lines list;
    if (seed.get_ChatResponseList()) list = *seed.get_ChatResponseList();
    // Seeded requests date from ten minutes before the first look at them, 600 seconds in
    // milliseconds.
    const int64_t at = NowMs() - 600 * 1000;
    for (auto& line : list)
        if (line) line->set_ChatTime(at);
    return requests_.emplace(role, std::move(list)).first->second;
}

// Sends a private line to a friend found by name. The line is filed in the role's conversation and
// goes back to the sender; the scout also writes an answer.
bool SocialWorld::OnPrivate(const std::string& role, const std::string& to, const std::string& text,
                            const Reply& reply) {
    std::shared_ptr<msg::FriendResponse> peer;
    std::shared_ptr<msg::ChatResponse> mine, answer;
    {
        std::lock_guard g(lock_);
        for (const auto& f : FriendsOf(role))
            if (f && f->get_UserName().value_or("") == to) peer = f;
        // A name that is not among the friends is refused before a line is made or numbered.
        if (!peer) {
            reply({WarningRecord(kNotServed)});
            return true;
        }
        // Numbers the line from the shared counter, so it may be called just while the lock is
        // held.
        auto line = [&](int32_t from, const std::string& name, int32_t toId,
                        const std::string& content) {
            auto l = std::make_shared<msg::ChatResponse>();
            l->set_ChatType(kPrivate);
            l->set_Content(content);
            l->set_User_id(from);
            l->set_User_name(name);
            l->set_To_user_id(toId);
            l->set_Icon(IconOf(from));
            l->set_ChatTime(NowMs());
            l->set_Msg_type(0);
            l->set_Add_friend_state(1);
            l->set_Id(nextId_++);
            return l;
        };
        // Conversations are filed by role and then by the other person's id, and hold the lines of
        // both sides.
        auto& talk = conversations_[role][peer->get_User_id()];
        mine = line(LoginRoad::kUserId, role, peer->get_User_id(), text);
        talk.lines.push_back(mine);
        // The scout's echo raises the unread count; the player's own line does not.
        if (peer->get_User_id() == kScoutId) {
            answer = line(kScoutId, kScoutName, LoginRoad::kUserId, "Heard you: " + text);
            talk.lines.push_back(answer);
            ++talk.unread;
        }
    }
    // Encoded and sent after the lock is released, the player's line before the answer to it.
    std::vector<std::pair<int16_t, std::string>> out = {{kPrivateLine, RecordBytes(*mine)}};
    if (answer) out.emplace_back(kPrivateLine, RecordBytes(*answer));
    reply(out);
    return true;
}

// Handles the friend requests that OnFriends passes on: lists with conversation details, pinning,
// reading, blocking, searching and requests. The answer and any single changes are prepared under
// the lock and sent after it.
bool SocialWorld::OnConversations(const std::string& role, const msg::FriendsRequest& r,
                                  const Reply& reply) {
    constexpr int8_t kAccepted = 1, kRemoved = 4, kFind = 11, kList = 13, kPin = 14, kBlock = 15,
                     kRead = 16, kChanged = 17, kRequests = 18, kRefused = 19;
    const int8_t op = r.get_ReqType();
    const int32_t who = r.get_User_id();
    msg::MyFriendsResponse answer(op, 0, 0, 0);
    // Single changes of the lists (153), told before the answer.
    Friends changes;
    // Makes the friend's row for the client from a copy, adding pin, unread count and last line.
    // These live in the conversation, so the stored friend stays without them. It reads
    // conversations_ and needs the lock.
    auto entry = [&](const std::shared_ptr<msg::FriendResponse>& f) {
        auto e = std::make_shared<msg::FriendResponse>(*f);
        e->set_FriendType(0);
        auto it = conversations_[role].find(f->get_User_id());
        if (it != conversations_[role].end()) {
            e->set_Topping(it->second.topping);
            e->set_Unread(it->second.unread);
            if (!it->second.lines.empty()) e->set_ChatInfo(it->second.lines.back());
        } else {
            e->set_Topping(0);
            e->set_Unread(0);
        }
        return e;
    };
    {
        std::lock_guard g(lock_);
        auto& friends = FriendsOf(role);
        auto friendOf = [&](int32_t id) -> std::shared_ptr<msg::FriendResponse> {
            for (const auto& f : friends)
                if (f && f->get_User_id() == id) return f;
            return nullptr;
        };
        auto one = [&](const std::shared_ptr<msg::FriendResponse>& f) {
            answer.set_FriendList(std::make_shared<Friends>(Friends{f}));
        };
        switch (op) {
            case kList: {
                auto list = std::make_shared<Friends>();
                for (const auto& f : friends)
                    if (f) list->push_back(entry(f));
                answer.set_FriendList(list);
                break;
            }
            case kPin:
            case kRead: {
                auto f = friendOf(who);
                if (!f) {
                    reply({WarningRecord(kNotServed)});
                    return true;
                }
                auto& talk = conversations_[role][who];
                // Pinning is a switch: a second request undoes the first, and the answer is
                // retyped as a change. Reading clears the unread count and keeps the type of the
                // request.
                if (op == kPin) {
                    talk.topping = talk.topping ? 0 : 1;
                    answer.set_RespType(kChanged);
                } else {
                    talk.unread = 0;
                }
                one(entry(f));
                break;
            }
            case kRemoved:
            case kBlock:
                // Both kinds drop the conversation. The friend himself stays in the list for
                // kRemoved and leaves it for kBlock.
                conversations_[role].erase(who);
                if (op == kBlock && friendOf(who)) {
                    // The copy is taken before the friend is erased, since the lookup would not
                    // find him afterwards. Its type 1 reports him as blocked.
                    auto blocked = std::make_shared<msg::FriendResponse>(*friendOf(who));
                    blocked->set_FriendType(1);
                    changes.push_back(blocked);
                }
                if (op == kBlock)
                    friends.erase(
                        std::remove_if(friends.begin(), friends.end(),
                                       [&](const auto& f) { return f && f->get_User_id() == who; }),
                        friends.end());
                break;
            case kFind: {
                // The players of this world whose name holds the text (letter case aside).
                auto lower = [](std::string t) {
                    for (auto& ch : t)
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    return t;
                };
                // An empty text matches nobody, although find would report it in every name. The
                // lowering works byte by byte.
                const std::string text = lower(r.get_UserName().value_or(""));
                auto found = std::make_shared<Friends>();
                // The search covers friends and the people who sent requests. The latter are
                // turned into friend rows for the answer and are not stored.
                std::vector<std::shared_ptr<msg::FriendResponse>> known(friends.begin(),
                                                                        friends.end());
                for (const auto& q : RequestsOf(role))
                    if (q)
                        known.push_back(std::make_shared<msg::FriendResponse>(
                            2, q->get_User_id(), q->get_User_name().value_or(""), q->get_Icon(), 1,
                            0, 0, true));
                for (const auto& f : known)
                    if (f && !text.empty() &&
                        lower(f->get_UserName().value_or("")).find(text) != std::string::npos)
                        found->push_back(f);
                answer.set_QueryFriendList(found);
                break;
            }
            case kRequests:
                answer.set_ChatResponseList(std::make_shared<Lines>(RequestsOf(role)));
                break;
            case kAccepted:
            case kRefused: {
                std::shared_ptr<msg::ChatResponse> asked;
                // State 0 means still open. An accepted or refused request is passed over, so it
                // cannot be answered twice.
                for (const auto& q : RequestsOf(role))
                    if (q && q->get_User_id() == who && q->get_Add_friend_state() == 0) asked = q;
                // Without a request from him, kind 1 asks him to be a friend (a profile's add).
                if (!asked && op == kAccepted && who != LoginRoad::kUserId && who != 0) {
                    reply({WarningRecord(friendOf(who) ? kFriendAlready : kFriendAsked)});
                    return true;
                }
                if (!asked) {
                    reply({WarningRecord(kNotServed)});
                    return true;
                }
                // Changes the stored request, so the list of requests shows the decision from now
                // on.
                asked->set_Add_friend_state(op == kAccepted ? 1 : 2);
                auto f = std::make_shared<msg::FriendResponse>(
                    0, who, asked->get_User_name().value_or(""), asked->get_Icon(), 1, 0, 0, true);
                // Only an accepted person joins the friends and is reported as a change; the
                // answer carries his row in both cases.
                if (op == kAccepted) {
                    f->set_TarAddFriendType(1);
                    friends.push_back(f);
                    changes.push_back(f);
                }
                one(f);
                break;
            }
            default:
                reply({WarningRecord(kNotServed)});
                return true;
        }
    }
    // Single changes come first, so the client knows them when the answer arrives.
    std::vector<std::pair<int16_t, std::string>> out;
    for (const auto& c : changes) out.emplace_back(kFriendChange, RecordBytes(*c));
    out.emplace_back(kFriendsResponse, RecordBytes(answer));
    reply(out);
    return true;
}

// Serves the plain list and the removal of several friends at once. Both answer with the whole
// list as it then stands; every other kind goes to OnConversations.
bool SocialWorld::OnFriends(const std::string& role, const msg::FriendsRequest& r,
                            const Reply& reply) {
    constexpr int8_t kList = 0, kRemove = 12;
    if (r.get_ReqType() != kList && r.get_ReqType() != kRemove)
        return OnConversations(role, r, reply);
    if ((r.get_ReqType() != kList && r.get_ReqType() != kRemove) || r.get_FriendType() != 0) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    msg::MyFriendsResponse answer(r.get_ReqType(), 0, 0, 0);
    {
        std::lock_guard g(lock_);
        auto& list = FriendsOf(role);
        // Ids that are not in the list are passed over, so removing a friend twice does no harm.
        if (r.get_ReqType() == kRemove && r.get_User_id_list())
            for (int32_t gone : *r.get_User_id_list())
                list.erase(
                    std::remove_if(list.begin(), list.end(),
                                   [&](const auto& f) { return f && f->get_User_id() == gone; }),
                    list.end());
        // A copy of the list, because the answer is encoded after the lock is released and the
        // stored list may change by then.
        answer.set_FriendList(std::make_shared<Friends>(list));
        answer.set_FocusOnNum(static_cast<int32_t>(list.size()));
    }
    answer.set_FriendType(0);
    reply({{kFriendsResponse, RecordBytes(answer)}});
    return true;
}

// ---- mail

SocialWorld::Mails& SocialWorld::MailOf(const std::string& role) {
    // A role's mailbox, seeded on first use and kept from then on. The caller must hold lock_.
    auto it = mail_.find(role);
    if (it != mail_.end()) return it->second;
    msg::ShortMsgListResponse seed(0);
    ReadWorldFile("social_mail.json", seed);
    Mails box;
    if (seed.get_ShortMsgResponseList()) {
        // The seeds came in an hour apart each, the first the newest.
        int64_t at = NowMs();
        for (const auto& m : *seed.get_ShortMsgResponseList()) {
            // Empty seeds are left out here, so the code that walks a mailbox can use its entries
            // without a check.
            if (!m) continue;
            // Subtracted before use: the first mail is one hour old, the second two hours.
            at -= 3600 * 1000;
            m->set_Time(at);
            box.push_back(m);
        }
    }
    return mail_.emplace(role, std::move(box)).first->second;
}

// Serves mailbox pages, sending, claiming, reading and answering. Records that belong together go
// out in one reply: first the mail's new state, then the gold, then the popup.
bool SocialWorld::OnMail(const std::string& role, const msg::ShortMsgRequest& r,
                         const Reply& reply) {
    constexpr int8_t kPage = 0, kPageAll = 1, kSend = 2, kClaim = 3, kRead = 4, kAnswer = 5;
    constexpr int8_t kPageAnswer = 0, kChangedAnswer = 1, kSentAnswer = 2;
    // The first four are states of a mail; kPersonal is the list an answer from the scout is filed
    // in.
    constexpr int8_t kUnread = 0, kRead1 = 1, kSettled = 2, kRepliable = 3, kPersonal = 4;
    auto page = [&](int8_t listType) {
        // Builds one tab of the mailbox, newest first. The mails are copied, and sorting works on
        // the new list, so the mailbox keeps its own order.
        msg::ShortMsgListResponse answer(kPageAnswer);
        answer.set_List_type(listType);
        auto list = std::make_shared<Mails>();
        for (const auto& m : MailOf(role))
            if (m->get_List_type() == listType)
                list->push_back(std::make_shared<msg::ShortMsgResponse>(*m));
        std::sort(list->begin(), list->end(),
                  [](const auto& a, const auto& b) { return a->get_Time() > b->get_Time(); });
        answer.set_ShortMsgResponseList(list);
        return RecordBytes(answer);
    };
    auto changed = [](const msg::ShortMsgResponse& m) {
        msg::ShortMsgListResponse answer(kChangedAnswer);
        answer.set_List_type(m.get_List_type());
        answer.set_ShortMsgResponse(std::make_shared<msg::ShortMsgResponse>(m));
        return RecordBytes(answer);
    };
    auto hasAwards = [](const msg::ShortMsgResponse& m) {
        return m.get_ResourceList() && !m.get_ResourceList()->empty();
    };
    // What the claimed mails held, shown to the player as the claim's award popup.
    auto claimed = [](const Mails& settled) {
        auto awards = std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>();
        // Reads the award lists without a check, so it may be given just mails that hold awards.
        // Both callers select them with hasAwards.
        for (const auto& m : settled)
            for (const auto& award : *m->get_ResourceList())
                if (award) awards->push_back(award);
        msg::QX8_AwardResponse popup(0);
        popup.set_ListResponse(awards);
        return std::pair<int16_t, std::string>(kAwardResponse, RecordBytes(popup));
    };
    // The gold of a mail's awards, claimed once.
    auto goldOf = [](const msg::ShortMsgResponse& m) {
        int64_t gold = 0;
        if (m.get_ResourceList())
            for (const auto& award : *m.get_ResourceList())
                if (award && award->get_Type() == kGoldType) gold += award->get_Num();
        return gold;
    };
    // Held through the whole switch, because the helpers above read the mailbox. Paid therefore
    // runs under the lock too.
    std::lock_guard g(lock_);
    switch (r.get_ReqType()) {
        case kPage:
            reply({{kMailResponse, page(r.get_List_type())}});
            return true;
        case kPageAll: {
            int64_t gold = 0;
            Mails settled;
            for (auto& m : MailOf(role)) {
                if (m->get_List_type() != r.get_List_type()) continue;
                // Mails with unclaimed awards are settled, and of the rest the unread ones become
                // read. A second request finds nothing left to pay.
                if (hasAwards(*m) && m->get_State() != kSettled) {
                    m->set_State(kSettled);
                    gold += goldOf(*m);
                    settled.push_back(m);
                } else if (m->get_State() == kUnread) {
                    m->set_State(kRead1);
                }
            }
            auto records = Paid(role, gold);
            // The page is built after the loop, so it shows the new states.
            records.insert(records.begin(), {kMailResponse, page(r.get_List_type())});
            if (!settled.empty()) records.push_back(claimed(settled));
            reply(records);
            return true;
        }
        case kSend: {
            const std::string to = r.get_UserName().value_or("");
            const std::string text = r.get_Content().value_or("");
            // The scout is the sole recipient; any other name and an empty text are refused alike.
            if (to != kScoutName || text.empty()) {
                reply({WarningRecord(kNoRecipient)});
                return true;
            }
            msg::ShortMsgListResponse sent(kSentAnswer);
            auto result = std::make_shared<msg::ShortMsgResponse>();
            result->set_State(kRead1);
            sent.set_ShortMsgResponse(result);
            auto answer = std::make_shared<msg::ShortMsgResponse>();
            answer->set_MsgID(nextMailId_++);
            answer->set_MsgType(0);
            // A reply without a title of its own answers under the title it replies to.
            std::string title = r.get_Title().value_or("");
            // Looks in the role's own mailbox. With "Roads" as the title replied to, the answer is
            // titled "Re: Roads"; if the mail is not found, "Re: " stands alone.
            if (title.empty() && r.get_MsgID() != 0)
                for (const auto& m : MailOf(role))
                    if (m->get_MsgID() == r.get_MsgID()) title = m->get_Title().value_or("");
            answer->set_Title("Re: " + title);
            answer->set_MsgContent("Got your mail: " + text);
            answer->set_User_name(kScoutName);
            answer->set_User_id(kScoutId);
            answer->set_User_desc("Scout of the northern roads");
            answer->set_Icon(300105);
            answer->set_State(kRepliable);
            answer->set_List_type(kPersonal);
            answer->set_Time(NowMs());
            MailOf(role).push_back(answer);
            // The first record confirms the sending, the second delivers the scout's answer as a
            // changed mail.
            reply({{kMailResponse, RecordBytes(sent)}, {kMailResponse, changed(*answer)}});
            return true;
        }
        case kClaim:
        case kRead:
        case kAnswer: {
            auto& box = MailOf(role);
            auto it = std::find_if(box.begin(), box.end(),
                                   [&](const auto& m) { return m->get_MsgID() == r.get_MsgID(); });
            if (it == box.end()) {
                reply({WarningRecord(kNoMail)});
                return true;
            }
            auto& m = **it;
            const int8_t kind = m.get_MsgType();
            // Limited to unread mail, so that reading does not overwrite a settled or repliable
            // state.
            if (r.get_ReqType() == kRead && m.get_State() == kUnread) m.set_State(kRead1);
            int64_t gold = 0;
            // Worked out before the state changes, since the popup at the end depends on it as
            // well. A repeated claim is answered with the mail alone.
            const bool settles =
                r.get_ReqType() == kClaim && hasAwards(m) && m.get_State() != kSettled;
            if (settles) {
                m.set_State(kSettled);
                gold = goldOf(m);
            }
            // An answer settles mails of types 4 to 9; mails of other types keep their state.
            if (r.get_ReqType() == kAnswer && kind >= 4 && kind <= 9) m.set_State(kSettled);
            auto records = Paid(role, gold);
            records.insert(records.begin(), {kMailResponse, changed(m)});
            if (settles) records.push_back(claimed({*it}));
            reply(records);
            return true;
        }
        default:
            reply({WarningRecord(kNoMail)});
            return true;
    }
}

// Gives the record that tells of paid gold, or none when the amount is not positive or no payment
// callback is set. Callers can therefore insert the result unchecked. OnMail and OnCabinet call it
// with lock_ held, so the callback must not take that lock.
std::vector<std::pair<int16_t, std::string>> SocialWorld::Paid(const std::string& role,
                                                               int64_t gold) const {
    if (gold <= 0 || !payGold_) return {};
    return {payGold_(role, gold)};
}

// ---- alliance invitations

bool SocialWorld::OnAlly(const std::string& role, const ParsedRequest& request,
                         const Reply& reply) {
    constexpr int8_t kInvite = 6;
    auto asked = ReadRequest<msg::QX8_DungeonAllyRequest>(request);
    if (!asked) return false;
    // Everything but an invitation belongs to the alliance world. The undecoded request is passed
    // on, and without such a world the player is told it is not served.
    if (asked->get_ReqType() != kInvite) {
        if (alliance_) return alliance_->OnRequest(role, request, reply);
        reply({WarningRecord(kNotServed)});
        return true;
    }
    // An invitation goes to a friend of the role, into one of the role's maps.
    std::string name;
    {
        std::lock_guard g(lock_);
        for (const auto& f : FriendsOf(role))
            if (f && f->get_User_id() == asked->get_User_id())
                name = f->get_UserName().value_or("");
    }
    // An empty name means that the id matched no friend. It shares its warning with a missing map.
    if (name.empty() || asked->get_Dungeon_id() <= 0) {
        reply({WarningRecord(kNoRecipient)});
        return true;
    }
    // The invitation ends with this message; nothing is stored for the friend.
    reply({WarningRecord(name + kInvited)});
    return true;
}

// ---- red envelopes

SocialWorld::Kinds& SocialWorld::KindsOf(const std::string& role) {
    // The kinds of envelope a role can send, with its own stock, seeded on first use. The caller
    // must hold lock_.
    auto it = kinds_.find(role);
    if (it != kinds_.end()) return it->second;
    msg::QX8_RedPacketsResponse seed(0);
    ReadWorldFile("social_envelopes.json", seed);
    Kinds kinds;
    if (seed.get_RedPacketsInfoList()) kinds = *seed.get_RedPacketsInfoList();
    return kinds_.emplace(role, std::move(kinds)).first->second;
}

// Counts the envelopes that still have a share for this role, so one he has opened is left out
// even if others can still take from it. The caller must hold lock_.
int32_t SocialWorld::Openable(const std::string& role) const {
    int32_t n = 0;
    for (const auto& e : envelopes_) {
        const bool opened = std::any_of(e.receivers.begin(), e.receivers.end(),
                                        [&](const auto& r) { return r.first == role; });
        if (!opened && static_cast<int32_t>(e.receivers.size()) < e.shares) ++n;
    }
    return n;
}

// Tells every connection how many envelopes its role can open. The numbers differ by role, so each
// is counted under the lock and sent after it.
void SocialWorld::PushEnvelopeCounts() {
    std::vector<std::pair<Reply, int32_t>> to;
    {
        std::lock_guard g(lock_);
        for (const auto& [role, reply] : connections_) to.emplace_back(reply, Openable(role));
    }
    for (const auto& [reply, count] : to) {
        auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(
            static_cast<int16_t>(kEnvelopeAttribute));
        a->set_Attribute_value(count);
        msg::UpdatePLayerAttributeListResponse list(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                std::vector{a}));
        reply({{kAttributeList, RecordBytes(list)}});
    }
}

// Announces an envelope in the chat, stores it and renews everybody's count. The caller must not
// hold lock_, since all three steps take it.
void SocialWorld::DropEnvelope(const std::string& sender, int8_t channel, int32_t shares,
                               const std::string& wish) {
    // Comes first because the envelope stores the id of its line, which is needed when the last
    // share is taken.
    const int64_t line = Say(sender == kScoutName ? kScoutId : LoginRoad::kUserId, sender, channel,
                             "sent a red envelope: " + wish);
    {
        std::lock_guard g(lock_);
        envelopes_.push_back(Envelope{sender, wish, channel, shares, line, {}});
    }
    PushEnvelopeCounts();
}

// Lists the kinds of envelope, sends one, or opens the next one available. Sending and opening
// reply on their own and then inform the other players; just the listing reaches the reply at the
// end.
bool SocialWorld::OnEnvelope(const std::string& role, const msg::QX8_RedPacketsRequset& r,
                             const Reply& reply) {
    msg::QX8_RedPacketsResponse answer(r.get_ReqType());
    switch (r.get_ReqType()) {
        case 0: {
            msg::QX8_RedPacketsResponse seed(0);
            ReadWorldFile("social_envelopes.json", seed);
            std::lock_guard g(lock_);
            answer.set_RedPacketsInfoList(std::make_shared<Kinds>(KindsOf(role)));
            answer.set_GroupMap(seed.get_GroupMap());
            break;
        }
        case 1: {
            std::shared_ptr<msg::RedPacketsInfo> changed;
            {
                std::lock_guard g(lock_);
                for (auto& kind : KindsOf(role)) {
                    if (!kind || kind->get_Id() != r.get_Id()) continue;
                    const auto& stock = kind->get_Resource();
                    // The kind must be sendable and in stock, and the number of shares must lie
                    // within its limits, both ends included. Breaking off leaves changed empty,
                    // which leads to the refusal below.
                    if (kind->get_State() != kSendable || !stock || stock->get_Num() < 1 ||
                        r.get_Num() < kind->get_Min_num() || r.get_Num() > kind->get_Max_num())
                        break;
                    // A copy, so the answer already sent keeps its own numbers.
                    auto next = std::make_shared<msg::RedPacketsInfo>(*kind);
                    auto left = std::make_shared<msg::QX8_ResourceResponse>(*stock);
                    left->set_Num(stock->get_Num() - 1);
                    next->set_Resource(left);
                    next->set_BuyStr(std::to_string(left->get_Num()) + "# left");
                    // Puts the copy in place of the old entry in the role's list, so the lower
                    // stock is there for the next request.
                    kind = changed = next;
                    break;
                }
            }
            if (!changed) {
                reply({WarningRecord(kCannotSend)});
                return true;
            }
            answer.set_RedPacketsInfoList(std::make_shared<Kinds>(Kinds{changed}));
            // The sender learns his new stock before the chat line and the counts go out.
            reply({{kEnvelopeResponse, RecordBytes(answer)}});
            const std::string wish = r.get_Desc().value_or("");
            DropEnvelope(role, r.get_ChatType(), r.get_Num(), wish.empty() ? "Best wishes!" : wish);
            return true;
        }
        case 3: {
            // Opening is asked with 3 and answered with type 2.
            answer.set_RespType(2);
            auto result = std::make_shared<msg::RedPacketsReceive>();
            std::shared_ptr<msg::ChatResponse> emptied;
            {
                std::lock_guard g(lock_);
                if (envelopes_.empty()) {
                    reply({WarningRecord(kNoEnvelope)});
                    return true;
                }
                // Takes the oldest envelope that has a share left and that this role has not
                // opened yet.
                auto open =
                    std::find_if(envelopes_.begin(), envelopes_.end(), [&](const Envelope& e) {
                        return static_cast<int32_t>(e.receivers.size()) < e.shares &&
                               std::none_of(e.receivers.begin(), e.receivers.end(),
                                            [&](const auto& who) { return who.first == role; });
                    });
                const bool got = open != envelopes_.end();
                // If none can be opened, the latest envelope is shown with its receivers, without
                // a new share. The list is not empty here, so back() is valid.
                Envelope& e = got ? *open : envelopes_.back();
                // Recorded before the rows are built, so the role's own share is among them. An
                // envelope with three shares pays 40.
                if (got) e.receivers.emplace_back(role, kEnvelopeGold / std::max(e.shares, 1));
                // The last share taken changes the line that announced the envelope.
                if (got && static_cast<int32_t>(e.receivers.size()) == e.shares) {
                    // Carries just the line's id and its new text, which is enough to name the
                    // line and change it.
                    emptied = std::make_shared<msg::ChatResponse>();
                    emptied->set_Id(e.line);
                    emptied->set_Content("sent a red envelope: " + e.wish + " (all taken)");
                }
                result->set_State(got ? 0 : 1);
                result->set_Name(e.sender);
                result->set_Title(e.sender + "'s red envelope");
                result->set_Desc(e.wish);
                result->set_SendStr("Sent by " + e.sender);
                result->set_ChatType(e.channel);
                auto rows = std::make_shared<std::vector<std::shared_ptr<msg::ReceivePlayer>>>();
                for (const auto& [who, gold] : e.receivers) {
                    auto row = std::make_shared<msg::ReceivePlayer>();
                    row->set_UserName(who);
                    auto award = std::make_shared<msg::QX8_ResourceResponse>(int8_t{1});
                    award->set_Resource(" gold");
                    award->set_Num(gold);
                    award->set_Icon(kGoldIcon);
                    row->set_Award(award);
                    if (who == role) {
                        row->set_State(1);
                        // Set just for a share taken now, so looking again at an envelope opened
                        // earlier pays nothing.
                        if (got) result->set_Award(award);
                    }
                    rows->push_back(row);
                }
                result->set_ReceivePlayerList(rows);
            }
            answer.set_RedPacketsReceive(result);
            // The amount is taken from the award in the result, so what is shown and what is paid
            // cannot differ. The lock has been released by now.
            auto records = Paid(role, result->get_Award() ? result->get_Award()->get_Num() : 0);
            records.insert(records.begin(), {kEnvelopeResponse, RecordBytes(answer)});
            reply(records);
            // Sent to everyone after the opener has his answer; the counts follow because this
            // role can open one envelope fewer.
            if (emptied) PushBatch(kChangeBatch, {emptied});
            PushEnvelopeCounts();
            return true;
        }
        default:
            reply({WarningRecord(kNotServed)});
            return true;
    }
    reply({{kEnvelopeResponse, RecordBytes(answer)}});
    return true;
}

// Returns a copy of the list, so a caller can walk it while new lines arrive. The line objects
// themselves are shared.
std::vector<std::shared_ptr<msg::ChatResponse>> SocialWorld::Heard() const {
    std::lock_guard g(lock_);
    return heard_;
}

int SocialWorld::Connections() const {
    std::lock_guard g(lock_);
    return static_cast<int>(connections_.size());
}

}  // namespace qx::devserver
