// The activity world's card flip, the hub's collection and guess panels and the seven-day
// targets, and the newspaper.
#include <algorithm>
#include <memory>
#include <vector>

#include "protocol/LinkupInfo.h"
#include "protocol/NewspaperInfo.h"
#include "protocol/NewspaperPlateInfo.h"
#include "protocol/QX8_ActivityLinkupRequest.h"
#include "protocol/QX8_ActivityLinkupResponse.h"
#include "protocol/QX8_FortuneGodRequset.h"
#include "protocol/QX8_FortuneGodResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_SevenTargetMsgResponse.h"
#include "protocol/QX8_SevenTargetRequest.h"
#include "protocol/QX8_SevenTargetResponse.h"
#include "protocol/QX8_ZodiacRequset.h"
#include "protocol/QX8_ZodiacResponse.h"
#include "protocol/QX9_NewspaperRequest.h"
#include "protocol/QX9_NewspaperResponse.h"
#include "protocol/SpecialGoodsResponse.h"
#include "protocol/ZodiacAwardResponse.h"
#include "testing/devserver/ActivityWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
// Refusals are answered requests: a handler sends one of these texts through WarningRecord and
// returns true. It returns false only when the request cannot be read.
constexpr const char* kNoFlips = "You have no flips left.";
constexpr const char* kTurned = "That card is already turned.";
constexpr const char* kNotSold = "Flips are not sold here.";
constexpr const char* kTooMany = "You cannot buy that many flips.";
constexpr const char* kNothingToExchange = "You have nothing to exchange.";
constexpr const char* kNoGoods = "There are no such goods.";
constexpr const char* kBoxNotReady = "That box cannot be opened.";
constexpr const char* kGuessed = "You have guessed today.";
constexpr const char* kGoalNotReached = "The goal is not reached yet.";
constexpr const char* kNotHere = "The panel does not do that here.";
constexpr const char* kNotClaimable = "There is nothing to claim there.";
// The plates' pictures: one per kind of news.
constexpr int32_t kPlateIcons = 7820;
// The wording spells out the value of kNewspaperPlates, so the two have to change together.
constexpr const char* kWrongIssue = "An issue holds three plates.";
constexpr const char* kPublishedToday = "Today's issue is already out.";
// The first is the progress one exchange adds in OnZodiac, the second the id OnFortune counts as a
// right guess.
constexpr int32_t kExchangeProgress = 5, kRightFigure = 1;

using Card = std::shared_ptr<msg::LinkupInfo>;
using Cards = std::shared_ptr<std::vector<Card>>;

// A card as the player may see it: a face-down card shows its back.
Card Shown(const Card& card, int32_t back) {
    // Works on a copy because the role's own card must keep its real picture for later matching.
    // Only state 0 is masked; a card in state 1 or 2 goes out with its picture.
    auto c = std::make_shared<msg::LinkupInfo>(*card);
    if (c->get_State() == 0) c->set_Image(back);
    return c;
}

// Builds a fresh list of masked copies, so a whole board can be sent without giving away the
// face-down pictures or touching the stored cards.
Cards ShownAll(const msg::QX8_ActivityLinkupResponse& board) {
    auto out = std::make_shared<std::vector<Card>>();
    for (const auto& c : *board.get_Linkuplist())
        out->push_back(Shown(c, board.get_Back_card_image()));
    return out;
}
}  // namespace

// Card states run 0 face down, 1 turned alone, 2 paired. The handler changes the role's board in
// place and expects r.cards to be filled already. Every card that leaves here passes through
// Shown, so the client never learns a picture before its card is turned.
bool ActivityWorld::OnCards(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ActivityLinkupRequest>(request);
    if (!asked) return false;
    auto& board = *r.cards;
    auto& cards = *board.get_Linkuplist();
    switch (asked->get_ReqType()) {
        case 0: {
            // The copy still points at the role's card list, so its list is swapped for the masked
            // one before sending.
            msg::QX8_ActivityLinkupResponse a(board);
            a.set_Linkuplist(ShownAll(board));
            reply({{kCardResponse, RecordBytes(a)}});
            return true;
        }
        case 1: {
            auto at = std::find_if(cards.begin(), cards.end(),
                                   [&](const Card& c) { return c->get_Id() == asked->get_Id(); });
            // Checked before the card is looked up, so with no flips left the answer is about
            // flips whichever card was named.
            if (board.get_TurnCard_times() < 1) {
                reply({WarningRecord(kNoFlips)});
                return true;
            }
            // An id that is not on the board gets the same answer as a turned card. The end test
            // has to come first, since the iterator is dereferenced after it.
            if (at == cards.end() || (*at)->get_State() != 0) {
                reply({WarningRecord(kTurned)});
                return true;
            }
            const Card card = *at;
            // Spent only after both refusals, and spent whether or not the card finds its partner.
            board.set_TurnCard_times(board.get_TurnCard_times() - 1);
            // Only cards turned alone are candidates. With two cards of one picture, the first
            // turn finds no partner and becomes 1; the second finds that card and both become 2,
            // after which neither can match again.
            auto pair = std::find_if(cards.begin(), cards.end(), [&](const Card& c) {
                return c != card && c->get_State() == 1 && c->get_Image() == card->get_Image();
            });
            auto turned = std::make_shared<std::vector<Card>>();
            if (pair != cards.end()) {
                // The states must change before Shown is called: a card still in state 0 would go
                // out with the back picture passed in, here 0.
                card->set_State(2);
                (*pair)->set_State(2);
                turned->push_back(Shown(card, 0));
                turned->push_back(Shown(*pair, 0));
            } else {
                card->set_State(1);
                turned->push_back(Shown(card, 0));
            }
            // Carries just the card or pair that changed and the flips left, not the whole board.
            msg::QX8_ActivityLinkupResponse a(1);
            a.set_Linkuplist(turned);
            a.set_TurnCard_times(board.get_TurnCard_times());
            reply({{kCardResponse, RecordBytes(a)}});
            return true;
        }
        case 3: {
            // The count stops at 0 and never goes negative.
            if (board.get_Refesh_times() > 0) board.set_Refesh_times(board.get_Refesh_times() - 1);
            // The same pictures, moved on by one place.
            std::vector<int32_t> faces;
            // All pictures are gathered before any is written back, because the loop below
            // overwrites the cards in place. Pictures A, B, C become B, C, A. The guard is needed
            // since begin() + 1 is not valid on an empty vector.
            for (const auto& c : cards) faces.push_back(c->get_Image());
            if (!faces.empty()) std::rotate(faces.begin(), faces.begin() + 1, faces.end());
            for (size_t i = 0; i < cards.size(); ++i) {
                cards[i]->set_Image(faces[i]);
                // Paired and lone cards alike go face down again, while ids and the flips left
                // stay as they were. This precedes ShownAll, so the new deal goes out as backs.
                cards[i]->set_State(0);
            }
            msg::QX8_ActivityLinkupResponse a(3);
            a.set_Linkuplist(ShownAll(board));
            a.set_Refesh_times(board.get_Refesh_times());
            reply({{kCardResponse, RecordBytes(a)}});
            return true;
        }
        case 2: {
            const int32_t n = asked->get_Num();
            if (board.get_Can_buy_num() < 1) {
                reply({WarningRecord(kNotSold)});
                return true;
            }
            // The amount must lie between 1 and what can still be bought. With 5 on offer, buying
            // 2 adds 2 flips and leaves 3; asking for 6 changes nothing.
            if (n < 1 || n > board.get_Can_buy_num()) {
                reply({WarningRecord(kTooMany)});
                return true;
            }
            board.set_TurnCard_times(board.get_TurnCard_times() + n);
            board.set_Can_buy_num(board.get_Can_buy_num() - n);
            msg::QX8_ActivityLinkupResponse a(2);
            a.set_TurnCard_times(board.get_TurnCard_times());
            a.set_Can_buy_num(board.get_Can_buy_num());
            reply({{kCardResponse, RecordBytes(a)}});
            return true;
        }
        default:
            reply({WarningRecord(kNotSold)});
            return true;
    }
}

// The answer starts with the request's type, each case fills in what it changed, and the shared
// reply at the end sends it. Refusals return early, before anything is changed. Box states run 0
// closed, 1 ready, 2 opened.
bool ActivityWorld::OnZodiac(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ZodiacRequset>(request);
    if (!asked) return false;
    auto& z = *r.zodiac;
    using Goods = std::shared_ptr<msg::SpecialGoodsResponse>;
    // Hands back the stored object itself, so a change made through it stays in the role's
    // collection. An unknown id gives null, which the caller turns into a refusal.
    auto goods = [&](int32_t id) -> Goods {
        for (const auto& g : *z.get_SpecialGoodsList())
            if (g->get_Id() == id) return g;
        return nullptr;
    };
    msg::QX8_ZodiacResponse a(asked->get_ReqType());
    switch (asked->get_ReqType()) {
        case 0:
            a = z;
            // Assigning the whole record replaced the type set above, so it is set again.
            a.set_RespType(0);
            break;
        case 1:
            if (z.get_HaveNum() < 1) {
                reply({WarningRecord(kNothingToExchange)});
                return true;
            }
            z.set_HaveNum(z.get_HaveNum() - 1);
            z.set_ProgressNum(z.get_ProgressNum() + kExchangeProgress);
            // Runs after the progress has risen. From 15, one exchange gives 20, so a closed box
            // requiring 20 turns ready and one requiring 40 stays closed. Boxes already ready or
            // opened are left alone.
            for (const auto& box : *z.get_ZodiacAwardList())
                if (box->get_State() == 0 && z.get_ProgressNum() >= box->get_Required_num())
                    box->set_State(1);
            a.set_ProgressNum(z.get_ProgressNum());
            a.set_HaveNum(z.get_HaveNum());
            a.set_ZodiacAwardList(z.get_ZodiacAwardList());
            break;
        case 2:
        case 4: {
            auto g = goods(asked->get_Id());
            if (!g) {
                reply({WarningRecord(kNoGoods)});
                return true;
            }
            if (asked->get_ReqType() == 2)
                g->get_Resource()->set_Num(g->get_Resource()->get_Num() + 1);
            else
                g->set_Countdown(0);
            // Only the goods that changed are sent, as a list of one.
            a.set_SpecialGoodsList(std::make_shared<std::vector<Goods>>(std::vector<Goods>{g}));
            break;
        }
        case 3: {
            auto& boxes = *z.get_ZodiacAwardList();
            // The request names a box by the progress it requires, not by an id of its own.
            // Requiring state 1 as well keeps a box from being opened twice.
            auto box = std::find_if(boxes.begin(), boxes.end(), [&](const auto& b) {
                return b->get_Required_num() == asked->get_Id() && b->get_State() == 1;
            });
            if (box == boxes.end()) {
                reply({WarningRecord(kBoxNotReady)});
                return true;
            }
            (*box)->set_State(2);
            a.set_ZodiacAwardList(z.get_ZodiacAwardList());
            break;
        }
        default:
            reply({WarningRecord(kNotHere)});
            return true;
    }
    reply({{kZodiacResponse, RecordBytes(a)}});
    return true;
}

// The guess and the running count of right guesses live in the role's record. The first two kinds
// answer with that whole record, a claim with the counts alone.
bool ActivityWorld::OnFortune(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_FortuneGodRequset>(request);
    if (!asked) return false;
    auto& f = *r.fortune;
    msg::QX8_FortuneGodResponse a(asked->get_ReqType());
    switch (asked->get_ReqType()) {
        case 0:
            a = f;
            a.set_RespType(0);
            break;
        case 1:
            // Tests whether a figure has been chosen at all, not which one, so a wrong guess uses
            // up the turn just as a right one does.
            if (f.__isset.selectedId) {
                reply({WarningRecord(kGuessed)});
                return true;
            }
            f.set_SelectedId(asked->get_Id());
            // A right guess at 2 of 3 gives 3, which is enough for the claim below; a wrong one
            // leaves the count at 2.
            if (asked->get_Id() == kRightFigure) f.set_Num(f.get_Num() + 1);
            a = f;
            a.set_RespType(1);
            break;
        case 2:
            if (f.get_Num() < f.get_MaxNum()) {
                reply({WarningRecord(kGoalNotReached)});
                return true;
            }
            // Starting the count over is what refuses a second claim, as long as the goal is above
            // zero. The chosen figure is not cleared, so claiming does not open a new guess.
            f.set_Num(0);
            a.set_Num(f.get_Num());
            a.set_MaxNum(f.get_MaxNum());
            break;
        default:
            reply({WarningRecord(kNotHere)});
            return true;
    }
    reply({{kFortuneResponse, RecordBytes(a)}});
    return true;
}

bool ActivityWorld::OnSeven(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_SevenTargetRequest>(request);
    if (!asked) return false;
    auto& seven = *r.seven;
    if (asked->get_ReqType() == 0) {
        // Must come before the copy, so that the quests sent are already counted from the role's
        // current level.
        FitLevels(r);
        msg::QX8_SevenTargetResponse a(seven);
        a.set_RespType(0);
        // The time left is worked out afresh from the stored end at each look. Time, day and
        // notify id are set on the copy only.
        a.set_Time(WorldClock::SecondsUntil(r.sevenEnds));
        a.set_Day(kSevenDay);
        a.set_Opration_notify_id(asked->get_Opration_notify_id());
        reply({{kSevenResponse, RecordBytes(a)}});
        return true;
    }
    // A claim needs a matching id, state 1 and a day already reached: with the stored day at 2, a
    // day 5 quest in state 1 is still refused. Unknown ids and request types other than 1 match
    // nothing and fall through to the warning.
    for (const auto& q : *seven.get_SevenTargetMsgResponseList())
        if (asked->get_ReqType() == 1 && q->get_QuestID() == asked->get_QuestID() &&
            q->get_QuestState() == 1 && q->get_Group_id() <= seven.get_Day()) {
            // State 3 marks the quest claimed, so asking again is refused. The answer copies the
            // quest after this change.
            q->set_QuestState(3);
            msg::QX8_SevenTargetResponse a;
            a.set_RespType(1);
            a.set_QX8_SevenTargetMsgResponse(std::make_shared<msg::QX8_SevenTargetMsgResponse>(*q));
            a.set_Opration_notify_id(asked->get_Opration_notify_id());
            reply({{kSevenResponse, RecordBytes(a)}});
            return true;
        }
    reply({WarningRecord(kNotClaimable)});
    return true;
}

// Composing is kept by the client: each choice arrives as a full list of plate ids, and nothing is
// stored until the issue is published.
bool ActivityWorld::OnNewspaper(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX9_NewspaperRequest>(request);
    if (!asked) return false;
    auto& paper = *r.newspaper;
    using Plate = std::shared_ptr<msg::NewspaperPlateInfo>;
    // The issue of the plates chosen, as the player's.
    auto issueOf = [&](const std::vector<int32_t>& ids) {
        auto issue = std::make_shared<msg::NewspaperInfo>();
        issue->set_PlayerName(r.name);
        issue->set_Create_time(1798761600000);
        auto plates = std::make_shared<std::vector<Plate>>();
        for (int32_t id : ids) {
            // The title map decides which plates exist. Ids missing from it are skipped, so an
            // issue can hold fewer plates than were asked for.
            auto title = paper.get_OprationTypeMap()->find(id);
            if (title == paper.get_OprationTypeMap()->end()) continue;
            auto p = std::make_shared<msg::NewspaperPlateInfo>();
            p->set_Id(id);
            p->set_Title(title->second);
            p->set_Reporter(std::string("Scribe Han"));
            p->set_Content(title->second + " in the capital.");
            // Each plate's picture follows from its id: plate 3 shows 7823.
            p->set_Icon(kPlateIcons + id);
            plates->push_back(p);
        }
        issue->set_NewspaperPlateInfos(plates);
        return issue;
    };
    // A request without a list counts as an empty choice.
    const std::vector<int32_t> chosen =
        asked->get_Opration_type() ? *asked->get_Opration_type() : std::vector<int32_t>();
    msg::QX9_NewspaperResponse a;
    a.set_ReqType(asked->get_ReqType());
    switch (asked->get_ReqType()) {
        case 0:
            a.set_NewspaperInfoList(paper.get_NewspaperInfoList());
            break;
        case 1:
            a = paper;
            a.set_ReqType(1);
            // Dropped from the copy alone; the role's paper keeps its published issues.
            a.set_NewspaperInfoList(nullptr);
            break;
        case 2:
            a.set_NewspaperInfoList(
                std::make_shared<std::vector<std::shared_ptr<msg::NewspaperInfo>>>(
                    std::vector<std::shared_ptr<msg::NewspaperInfo>>{issueOf(chosen)}));
            break;
        case 3: {
            if (paper.get_State() == 1) {
                reply({WarningRecord(kPublishedToday)});
                return true;
            }
            auto issue = issueOf(chosen);
            // Both counts are needed because issueOf skips unknown ids. Four ids with one unknown
            // still make three plates, and three ids with one unknown make two; both are refused.
            if (static_cast<int32_t>(chosen.size()) != kNewspaperPlates ||
                static_cast<int32_t>(issue->get_NewspaperPlateInfos()->size()) !=
                    kNewspaperPlates) {
                reply({WarningRecord(kWrongIssue)});
                return true;
            }
            paper.set_State(1);
            // Counts the issue but never past the full number: with 7 needed, 6 becomes 7 and 7
            // stays 7.
            paper.set_SurplusTime(
                std::min(paper.get_SurplusTime() + 1, paper.get_AllSurplusTime()));
            // Only an untouched reward turns claimable, so one already claimed is not offered
            // again by a later issue.
            if (paper.get_SurplusTime() >= paper.get_AllSurplusTime() &&
                paper.get_RewardState() == 0)
                paper.set_RewardState(1);
            // New issues go to the front of the list. This comes before the copy below, so the
            // answer already holds the issue.
            paper.get_NewspaperInfoList()->insert(paper.get_NewspaperInfoList()->begin(), issue);
            a = paper;
            a.set_ReqType(3);
            break;
        }
        case 4:
            if (paper.get_RewardState() != 1) {
                reply({WarningRecord(kNotClaimable)});
                return true;
            }
            // Moving on from 1 to 2 makes the reward claimable once; a repeated claim meets the
            // refusal above.
            paper.set_RewardState(2);
            a.set_RewardState(2);
            a.set_SurplusTime(paper.get_SurplusTime());
            a.set_AllSurplusTime(paper.get_AllSurplusTime());
            break;
        default:
            reply({WarningRecord(kNotHere)});
            return true;
    }
    reply({{kNewspaperResponse, RecordBytes(a)}});
    return true;
}

}  // namespace qx::devserver
