#pragma once
// The social feature's part of the dev game server: the channel chat and its red envelopes.
// Every connection that entered hears the channels; a line sent with chat 63 comes back to all of
// them as a 131 batch (the sender's echo too), and a scripted second player (Scout) greets the
// captain on entering and drops a red envelope into the world channel. Envelopes (205, answered
// with 369): the kinds by channel group from social_envelopes.json with each role's stock, sending
// one (its count of shares within the kind's bounds, one from the stock), and opening the oldest
// envelope the role has not opened yet, or the receivers of the last one when none is left; the
// count of envelopes a role may still open is pushed as player attribute 170. Friends (73,
// answered with 154): each role's friend list from social_friends.json, and removing some of it.
// Mail (49, answered with 149): each role's mail box from social_mail.json by page, read,
// answered, claimed, all of a page at once; mail to Scout is answered by a reply in the
// sender's personal page, mail to anyone else gets a warning.
// Private chat: a line to a friend (63 on channel 6 with the friend's name) comes back to the
// sender as a 130 and joins their conversation; Scout answers each one. The conversations (73
// kind 13), pinning (14, answered with the changed partner, 17), reading (16), removing (4) and
// blocking (15); the friend requests waiting (18), accepted (1) and refused (19); kind 1 naming
// a player without a request from him sends him one (a profile's add, told in a warning).
// Countries (92): the country choice's list (answered with 202, from social_countries.json),
// joining one and moving to another (the role's country pushed as player attribute 31), and the
// country notice, kept per country.
// Pushed besides: the offline batch (131 with `ChatType` 101, social_offline.json) once per role
// on entering, a change of a stored line (131 with `ChatType` 2) when an envelope's last share is
// taken, and single friend changes (153) when a request is accepted or a friend blocked.
// The country notice comes back as the country (201); the cabinet's kind 1 pays an office
// holder's daily award once (answered as kind 1 with `state` 0); any of the three cabinets may be
// looked at (193 kind 0), with a country or without: the role's own office, in its own country
// only, carries its name and the line above the offices names it. The country ranking (93, per
// country from social_country_ranking.json, answered with 204): 0 the own country's; 1 challenges a
// rank (the role takes it, its holder the role's old rank or none; five a day); 5 pays the day's
// 500 gold to a role holding a rank, once. Standing in the election (92 kind 16) puts the role
// among the candidates once (206); an appointment from the candidate list (92 kind 3 naming a
// candidate, 4 and 5) is the king's, whom the dev world's roles never are: it is refused and leaves
// the notice. Gold claimed from mail, an envelope's share and an office's award go into the purse
// of the payer given. An alliance invitation (161 kind 6, the contacts picker's) to a friend is
// sent; every other 161 goes to the world given (the city's). Lines the server would refuse (below
// level 15, empty, longer than 50 UTF-16 units, the read-only channel, private lines to someone who
// is no friend) are answered with a warning and reach nobody.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/devserver/FeatureWorld.h"

namespace com::tolvo::messages {
class ChatResponse;
class ClanListResponse;
class ClanRankingRequest;
class ClanRankingListResponse;
class QX8_ClanCabinetRequest;
class QX8_ClanCabinetResponse;
class ClanVoteListResponse;
class ClanRequest;
class FriendResponse;
class FriendsRequest;
class QX8_RedPacketsRequset;
class ShortMsgRequest;
class ShortMsgResponse;
class RedPacketsInfo;
}  // namespace com::tolvo::messages

namespace qx::devserver {

class SocialWorld final : public FeatureWorld {
  public:
    // `alliance` takes the alliance requests (161) other than an invitation; may be null. The
    // offline batch goes `offlineDelay` after entering (at once for 0): a client starts its
    // private-chat store only once its entry screen has loaded.
    explicit SocialWorld(FeatureWorld* alliance = nullptr,
                         std::chrono::milliseconds offlineDelay = std::chrono::milliseconds(0))
        : alliance_(alliance), offlineDelay_(offlineDelay) {}
    // Pays a role gold (resource type 1) where its purse is kept, answering the push that tells
    // the client its gold; without one, claimed awards are shown but paid nowhere.
    using GoldPayer =
        std::function<std::pair<int16_t, std::string>(const std::string& role, int64_t gold)>;
    void PayGoldThrough(GoldPayer payer) { payGold_ = std::move(payer); }
    // The captain's portrait where his profile keeps it: his lines carry it as their sender's
    // icon; without one they carry the players' stand-in face, as everyone else's do.
    using Portrait = std::function<int32_t()>;
    void CaptainPortraitThrough(Portrait portrait) { captainPortrait_ = std::move(portrait); }
    // A player the chat, the friends and the mail name, as his profile shows him; none for an id
    // they do not name (the captain included).
    static std::optional<KnownPlayer> Known(int32_t userId);
    static constexpr int32_t kPlayerIcon = 1;
    static constexpr int16_t kChatRequest = 63;
    static constexpr int16_t kChatBatch = 131;
    static constexpr int16_t kPrivateLine = 130;
    // `ChatType` of a 131 batch: changes of stored lines, and private lines kept while offline.
    static constexpr int8_t kChangeBatch = 2, kOfflineBatch = 101;
    static constexpr int16_t kFriendChange = 153;
    static constexpr int16_t kAllyRequest = 161;
    static constexpr int16_t kCountryUpdate = 201;
    static constexpr const char* kInvited = " has your invitation.";
    static constexpr const char* kAwardTaken = "The office's award is taken for today.";
    static constexpr int32_t kScoutId = 90002;
    static constexpr const char* kScoutName = "Scout";
    // Warning type of the main city's news bubble, and the news it carries after the entry.
    static constexpr int8_t kNewsBubble = 100;
    static constexpr const char* kNews[] = {"Lord Wen's army has taken Pine Pass.",
                                            "The Azure Banner clan won today's kings' fight."};
    static constexpr const char* kNotServed = "That chat is not served here.";
    static constexpr const char* kFriendAlready = "You are friends already.";
    static constexpr const char* kFriendAsked = "Your friend request has been sent.";
    static constexpr const char* kRefused = "That line cannot be sent.";

    std::string Name() const override { return "social"; }
    static constexpr int16_t kEnvelopeRequest = 205;
    static constexpr int16_t kEnvelopeResponse = 369;
    static constexpr int32_t kEnvelopeAttribute = 170;
    static constexpr const char* kNoEnvelope = "There is no red envelope to open.";
    static constexpr const char* kCannotSend = "That red envelope cannot be sent.";

    static constexpr int16_t kFriendsRequest = 73;
    static constexpr int16_t kFriendsResponse = 154;
    static constexpr int16_t kMailRequest = 49;
    static constexpr int16_t kMailResponse = 149;
    // The award popup: what a claim brought in.
    static constexpr int16_t kAwardResponse = 308;
    static constexpr const char* kNoRecipient = "No player goes by that name here.";
    static constexpr const char* kNoMail = "That mail is not in your box.";

    static constexpr int16_t kClanRequest = 92;
    static constexpr int16_t kCountryList = 202;
    // The country page's answers: the country list (203) and the ranking (204).
    static constexpr int16_t kCountryPage = 203, kCountryRanking = 204;
    static constexpr int16_t kClanRankingRequest = 93;
    static constexpr int16_t kCabinetRequest = 193, kCabinetResponse = 357, kElectionList = 206;
    static constexpr int32_t kCountryAttribute = 31;
    // The captain and the recruit enter in the country the clan war pushes them (attribute 31).
    static constexpr int32_t kEnteredCountry = 1;
    static constexpr const char* kNoCountry = "There is no such country.";
    // Why a join or a move is refused, as a player reads it.
    static constexpr const char* kInCountry = "You are in that country already.";
    static constexpr const char* kHasCountry = "You have chosen a country: move to change it.";
    static constexpr const char* kNoCountryToLeave = "Choose a country first.";
    static constexpr const char* kNoRight = "You cannot change that office.";
    static constexpr const char* kNoOfficeHere = "You hold no office in this country.";
    static constexpr const char* kNoVote = "You cannot vote so.";
    static constexpr const char* kStanding = "You stand in this election already.";
    static constexpr const char* kNoCandidate = "That player cannot take an office.";
    static constexpr const char* kNoRank = "There is no such rank.";
    static constexpr const char* kNoGift = "That gift gives nothing.";
    static constexpr const char* kOwnCountryOnly = "That is another country's ranking.";
    static constexpr const char* kOwnRank = "That rank is yours already.";
    static constexpr const char* kNoChallenges = "No challenges are left today.";
    static constexpr const char* kNoRankAward = "Hold a rank of the ranking to earn its award.";
    static constexpr const char* kRankAwardTaken = "The ranking's award is taken for today.";
    // What holding a rank pays a day.
    static constexpr int64_t kRankAward = 500;
    // Members of every country who hold no office, the cabinet's appointment candidates.
    static constexpr int32_t kRangerId = 90005, kArcherId = 90006;

    std::vector<int16_t> RequestTypes() const override {
        return {kChatRequest, kEnvelopeRequest,    kFriendsRequest, kMailRequest,
                kClanRequest, kClanRankingRequest, kCabinetRequest, kAllyRequest};
    }
    // The country a role is in (0: none yet) and a country's notice.
    int32_t CountryOf(const std::string& role) const;
    std::string NoticeOf(int32_t country) const;
    bool OnRequest(const std::string& role, const ParsedRequest& request,
                   const Reply& reply) override;
    void OnEntered(const std::string& role, const Reply& reply) override;

    // The scripted player (or anyone) says a line on a channel: every connection hears it. The
    // line's id.
    int64_t Say(int32_t userId, const std::string& name, int8_t channel, const std::string& text);
    // The lines every connection heard, oldest first.
    std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>> Heard() const;
    int Connections() const;

    // An envelope `sender` drops into `channel`, split into `shares`.
    void DropEnvelope(const std::string& sender, int8_t channel, int32_t shares,
                      const std::string& wish);

  private:
    struct Envelope {
        std::string sender;
        std::string wish;
        int8_t channel = 0;
        int32_t shares = 0;
        int64_t line = 0;                                        // the chat line that announced it
        std::vector<std::pair<std::string, int32_t>> receivers;  // role, gold
    };
    using Kinds = std::vector<std::shared_ptr<com::tolvo::messages::RedPacketsInfo>>;
    using Friends = std::vector<std::shared_ptr<com::tolvo::messages::FriendResponse>>;

    using Mails = std::vector<std::shared_ptr<com::tolvo::messages::ShortMsgResponse>>;
    bool OnMail(const std::string& role, const com::tolvo::messages::ShortMsgRequest& r,
                const Reply& reply);
    Mails& MailOf(const std::string& role);  // under lock_

    bool OnFriends(const std::string& role, const com::tolvo::messages::FriendsRequest& r,
                   const Reply& reply);
    Friends& FriendsOf(const std::string& role);  // under lock_
    struct Conversation {
        std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>> lines;
        int32_t topping = 0;
        int32_t unread = 0;
    };
    using Lines = std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>>;
    Lines& RequestsOf(const std::string& role);  // under lock_
    bool OnPrivate(const std::string& role, const std::string& to, const std::string& text,
                   const Reply& reply);
    bool OnConversations(const std::string& role, const com::tolvo::messages::FriendsRequest& r,
                         const Reply& reply);

    void Push(const std::shared_ptr<com::tolvo::messages::ChatResponse>& line);
    // A 131 batch of `chatType` to every connection.
    void PushBatch(int8_t chatType,
                   const std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>>& lines);
    void SendOffline(const std::string& role, const Reply& reply);
    // The realm's news of the bubble kind, after the offline lines.
    void SendNews(const Reply& reply);
    bool OnAlly(const std::string& role, const ParsedRequest& request, const Reply& reply);
    bool OnEnvelope(const std::string& role, const com::tolvo::messages::QX8_RedPacketsRequset& r,
                    const Reply& reply);
    Kinds& KindsOf(const std::string& role);          // under lock_
    int32_t Openable(const std::string& role) const;  // under lock_
    void PushEnvelopeCounts();

    // The country page of a role's country (the countries with their officers, the kept notices,
    // the king), or only the appointment candidates.
    std::shared_ptr<com::tolvo::messages::ClanListResponse> CountryPage(const std::string& role,
                                                                        bool candidates) const;
    // A donation to the role's country (false when it gives nothing), and a contribution page:
    // the treasury, the role's share, the country's events and its givers.
    bool Donate(const std::string& role, int32_t country,
                const com::tolvo::messages::ClanRequest& r);
    com::tolvo::messages::ClanListResponse ContributionPage(const std::string& role,
                                                            int32_t country, int8_t page) const;
    bool OnCabinet(const std::string& role, const com::tolvo::messages::QX8_ClanCabinetRequest& r,
                   const Reply& reply);
    bool OnClanRanking(const std::string& role, const com::tolvo::messages::ClanRankingRequest& r,
                       const Reply& reply);
    bool OnClan(const std::string& role, const com::tolvo::messages::ClanRequest& r,
                const Reply& reply);
    // An appointment from the candidate list (92 kind 3 naming a candidate, or 4 and 5).
    bool OnAppoint(const std::string& role, const com::tolvo::messages::ClanRequest& r,
                   const Reply& reply);
    // A country's ranking as it stands now (seeded from social_country_ranking.json), under lock_.
    com::tolvo::messages::ClanRankingListResponse& RankingOf(int32_t country);
    std::map<int32_t, std::shared_ptr<com::tolvo::messages::ClanRankingListResponse>> rankings_;
    std::vector<std::string> rankAwardsTaken_;
    // A country's cabinet and election as they stand now (seeded from social_cabinet.json and
    // social_election.json), under lock_.
    com::tolvo::messages::QX8_ClanCabinetResponse& CabinetOf(int32_t country);
    struct Election {
        std::shared_ptr<com::tolvo::messages::ClanVoteListResponse> list;
        std::vector<std::string> voters;
    };
    Election& ElectionOf(int32_t country);
    // The election as `role` sees it: whether the role has voted.
    std::string ElectionBytes(const std::string& role, int32_t country);  // under lock_
    std::map<int32_t, std::shared_ptr<com::tolvo::messages::QX8_ClanCabinetResponse>> cabinets_;
    std::map<int32_t, Election> elections_;
    std::map<std::string, int32_t> countries_;
    // Roles whose country the world gave them on entering (the clan war's); their first choice on
    // the country choice still stands.
    std::set<std::string> givenCountry_;
    std::map<int32_t, std::string> notices_;
    std::map<int32_t, int64_t> treasury_;
    std::map<std::string, int64_t> contributed_;
    std::map<int32_t, std::vector<std::pair<int64_t, std::string>>> events_;
    // Roles whose office award of the day is taken, and roles that had their offline batch.
    std::vector<std::string> awardsTaken_, offlineSent_;
    GoldPayer payGold_;
    Portrait captainPortrait_;
    // The icon of the sender of a line.
    int32_t IconOf(int32_t userId) const;
    // The awards' gold paid to the role, as the records to add to an answer (none for 0 or
    // without a payer).
    std::vector<std::pair<int16_t, std::string>> Paid(const std::string& role, int64_t gold) const;
    FeatureWorld* alliance_ = nullptr;
    std::chrono::milliseconds offlineDelay_;

    mutable std::mutex lock_;
    std::vector<std::pair<std::string, Reply>> connections_;
    std::vector<std::shared_ptr<com::tolvo::messages::ChatResponse>> heard_;
    int64_t nextId_ = 1;
    std::map<std::string, Kinds> kinds_;
    std::map<std::string, Friends> friends_;
    std::map<std::string, std::map<int32_t, Conversation>> conversations_;
    std::map<std::string, Lines> requests_;
    std::map<std::string, Mails> mail_;
    int64_t nextMailId_ = 100;
    std::vector<Envelope> envelopes_;
    // Delayed offline batches; last, so they stop and are joined before the rest goes.
    std::condition_variable_any stopped_;
    std::vector<std::jthread> later_;
};

}  // namespace qx::devserver
