// The military-flag board and the heirs' suit battles of the dev world.
#include <algorithm>
#include <string>

#include "protocol/ChildrenSuitBattle.h"
#include "protocol/ChildrenSuitMap.h"
#include "protocol/DrawResourceResponse.h"
#include "protocol/MilitaryFlagBlockedInfo.h"
#include "protocol/MilitaryFlagBossInfo.h"
#include "protocol/MilitaryFlagBufferInfo.h"
#include "protocol/MilitaryFlagDrawInfo.h"
#include "protocol/MilitaryFlagEventInfo.h"
#include "protocol/MilitaryFlagInfo.h"
#include "protocol/MilitaryFlagIntegralInfo.h"
#include "protocol/QX8_ChildrenSuitBattleRequest.h"
#include "protocol/QX8_ChildrenSuitBattleResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_MilitaryFlagRequest.h"
#include "protocol/QX8_MilitaryFlagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "testing/devserver/HeirsWorld.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int8_t kWhole = 0, kMove = 1, kMedicament = 2, kResolve = 3, kClaimBox = 4, kTeam = 5,
                 kBosses = 6, kDrawOpen = 7, kDrawStep = 8;
constexpr int8_t kList = 0, kFight = 1, kSweep = 2, kTimes = 3;
// Each accepted move spends one of the kSteps a board starts with, and a sweep needs kFullStars
// stars on its battle.
constexpr int32_t kQuestType = 31, kMedicamentId = 30101, kSteps = 20, kFullStars = 3;
// The item art's chests: the score boxes' supply chest and a square's treasure chest.
constexpr int32_t kScoreBoxIcon = 20101, kSquareChestIcon = 26002;
constexpr const char* kNoSite = "That site is not on the board.";
constexpr const char* kNoEvent = "There is nothing to resolve here.";
constexpr const char* kNoBox = "That score box cannot be claimed.";
constexpr const char* kNoMedicament = "You have no such medicament.";
constexpr const char* kNoDraw = "The card draw is not open.";
constexpr const char* kNoBattle = "That battle is not open.";
constexpr const char* kNotServedBoard = "That board request is not served here.";

// The shape of the message classes' list fields: a shared vector of shared records. A null List
// means an absent list, which is not the same as an empty one.
template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

std::shared_ptr<msg::QX8_ResourceResponse> Resource(const char* name, int32_t id, int32_t num) {
    return HeirsResource(name, id, num);
}

// Wraps records in a List. T has to be named when the argument is a braced list, as in
// Of<msg::MilitaryFlagBossInfo>({boss}), because a template argument cannot be deduced from
// braces; a moved vector lets it be deduced.
template <class T>
List<T> Of(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// What each site holds: 1 the start, 2 a fight, 3 an event dialog, 4 a special event (buffs).
struct SiteShape {
    int32_t id;
    const char* name;
    // The branches test this value and not the site id: 0 raises nothing, 1 brings the boss list,
    // 2 carries a silver drop, and 4 grants buffs and is settled on arrival.
    int32_t event;
};
// Sites 2 and 3 are also written out as plain numbers, in Bosses and in the chest maps of onBoard,
// so renumbering a row means changing those places too.
constexpr SiteShape kSites[] = {
    {1, "Camp", 0}, {2, "Bandit pass", 1}, {3, "Old temple", 2}, {4, "Spring", 4}};
}  // namespace

// One role's progress, created by the first board or suit-battle request and shared by both
// handlers. It stands outside the unnamed namespace because HeirsWorld.h declares
// qx::devserver::BoardState and Role holds a pointer to it; inside, it would be a different type.
struct BoardState {
    int32_t site = 1;
    // The score. Resolving an event adds 30; claiming a box compares against it but spends
    // nothing.
    int32_t integral = 0;
    // Moves left. A move is refused once this is 0.
    int32_t surplus = kSteps;
    // Hit points, out of the 100 that Tail sends as the maximum.
    int32_t hp = 80;
    int32_t medicaments = 2;
    std::vector<int32_t> buffs = {300111};  // the icons of the buffs in force
    // Sites the role has stood on, each id once, beginning with the start site.
    std::vector<int32_t> used = {1};
    // Sites whose event is settled, each id once: an id is added only while its event is still
    // open. Site 4 enters on arrival, sites 2 and 3 through kResolve.
    std::vector<int32_t> resolved;
    // 0 can mean none because site ids begin at 1. Arriving at another site whose event has to be
    // resolved replaces the value; the earlier site stays unresolved and raises its event again on
    // the next visit.
    int32_t pending = 0;  // the site whose event waits to be resolved
    // Holds the score thresholds of the claimed boxes (30, 60, 120), not their positions.
    std::vector<int32_t> claimed;
    int drawStep = -1;  // -1 closed, 0 open, 1 card drawn, 2 number drawn
    // Empty until the first suit-battle request fills it.
    std::vector<std::shared_ptr<msg::ChildrenSuitBattle>> battles;
    // Battles left: a fight or a sweep takes one, kTimes adds one.
    int32_t times = 3;
};

namespace {
// Builds a site as the role sees it now. The two extra ids are the neighbours on either side, so
// site 3 is built with 4 and 2.
std::shared_ptr<msg::MilitaryFlagInfo> Site(const SiteShape& s, const BoardState& b) {
    auto i = std::make_shared<msg::MilitaryFlagInfo>(s.id, s.id + 1, s.id - 1);
    i->set_Military_name(std::string(s.name));
    i->set_Military_icon(4000 + s.id * 10);
    const bool open =
        s.event && std::find(b.resolved.begin(), b.resolved.end(), s.id) == b.resolved.end();
    // Only an unresolved fight shows state 3. Site 2 therefore starts at 3 and drops to 0 once its
    // id is in resolved, while the other sites stay at 0.
    i->set_Military_state(static_cast<int8_t>(open && s.event == 1 ? 3 : 0));
    return i;
}

// Describes a site's event for the move that lands on it. The event id is 100 plus the site id, so
// site 3 gives 103.
std::shared_ptr<msg::MilitaryFlagEventInfo> EventOf(const SiteShape& s) {
    auto e = std::make_shared<msg::MilitaryFlagEventInfo>(100 + s.id, std::string(s.name),
                                                          std::string("At the ") + s.name);
    e->set_Military_type(s.event);
    // Matches the 30 that kResolve adds to the score. They are separate literals, so change them
    // together.
    e->set_Integral(30);
    e->set_Icon(300100);
    e->set_Desc(std::string("Something happens at the ") + s.name + ".");
    if (s.event == 4) e->set_Rule_type(3);
    if (s.event == 2)
        e->set_DropResource(Of<msg::QX8_ResourceResponse>({Resource("Silver", 20002, 300)}));
    return e;
}

// The buffs the board grants, keyed by their icon id: the client takes a buff off its bar by
// the key, matching the icons it shows.
struct BuffShape {
    int32_t icon;
    const char* title;
    const char* desc;
};
constexpr BuffShape kBuffs[] = {{300111, "Keen blades", "Attack +5%"},
                                {300112, "Stout shields", "Defence +10%"},
                                {300113, "Swift feet", "Speed +15%"},
                                {300114, "Fresh vigour", "Hit points +20%"}};
// The pictures of where a buff came from, on its detail dialog.
constexpr int32_t kSpringPicture = 300120, kMedicamentPicture = 300121;

// Looks each icon up in kBuffs and keys the result by it. An icon without a row there is left out
// silently, so a new buff needs its row first. The source name and picture apply to every buff in
// the one result.
std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<msg::MilitaryFlagBufferInfo>>> Buffs(
    const std::vector<int32_t>& icons, const char* from, int32_t picture) {
    auto m = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::MilitaryFlagBufferInfo>>>();
    for (int32_t icon : icons)
        for (const auto& shape : kBuffs) {
            if (shape.icon != icon) continue;
            auto b = std::make_shared<msg::MilitaryFlagBufferInfo>();
            b->set_Buffer_icon(shape.icon);
            b->set_Icon(picture);
            b->set_Buffer_desc(std::string(shape.desc));
            b->set_Title(std::string(shape.title));
            b->set_Event_name(std::string(from));
            b->set_Integral(10);
            (*m)[shape.icon] = b;
        }
    return m;
}

// The single boss belongs to site 2, and its state turns to 1 when that site is resolved. The
// first of the role's children goes along with it; with no roster or an empty one that field stays
// unset.
List<msg::MilitaryFlagBossInfo> Bosses(const BoardState& b,
                                       const std::shared_ptr<msg::QX8_GeneralListResponse>& heirs) {
    auto boss = std::make_shared<msg::MilitaryFlagBossInfo>(2);
    boss->set_TarName(std::string("Chief Iron Fang"));
    boss->set_Fighting(1200);
    boss->set_Integral(50);
    boss->set_State(
        static_cast<int8_t>(std::count(b.resolved.begin(), b.resolved.end(), 2) ? 1 : 0));
    boss->set_LimitBattle(std::string("{\"maxNum\":3}"));
    if (heirs && heirs->get_GeneralList() && !heirs->get_GeneralList()->empty())
        boss->set_Dander(Of<msg::QX8_GeneralResponse>({heirs->get_GeneralList()->front()}));
    boss->set_DropResource(Of<msg::QX8_ResourceResponse>({Resource("Gold", 20001, 20)}));
    return Of<msg::MilitaryFlagBossInfo>({boss});
}

// Puts the running numbers on an answer. It runs as the answer is sent, after the case has changed
// the state, so the client gets the values after a move or a medicament.
void Tail(msg::QX8_MilitaryFlagResponse& a, const BoardState& b) {
    a.set_Integral(b.integral);
    a.set_Surplus(b.surplus);
    a.set_MilitaryHp(b.hp);
    a.set_MilitaryMaxHp(100);
}

// Each box gives ten times its threshold in silver, so the box at 30 gives 300. State 1 means
// claimed, and an unclaimed box shows 0 whether or not the score reaches it. kClaimBox repeats the
// three thresholds, so a new box has to be added in both places.
List<msg::MilitaryFlagIntegralInfo> Boxes(const BoardState& b) {
    std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>> out;
    for (int32_t t : {30, 60, 120}) {
        auto box = std::make_shared<msg::MilitaryFlagIntegralInfo>(t);
        box->set_State(std::count(b.claimed.begin(), b.claimed.end(), t) ? 1 : 0);
        box->set_Icon(kScoreBoxIcon);
        box->set_ReserveResource(
            Of<msg::QX8_ResourceResponse>({Resource("Silver", 20002, t * 10)}));
        out.push_back(box);
    }
    return Of(std::move(out));
}

// Builds the five cards, with drawn as an index from 0: 1 marks the card whose id is 2, and -1
// matches none, leaving them all face state 0.
List<msg::DrawResourceResponse> Cards(int drawn) {
    std::vector<std::shared_ptr<msg::DrawResourceResponse>> out;
    const char* names[] = {"Silver", "Gold", "Jade", "Silk", "Study scroll"};
    for (int i = 0; i < 5; ++i) {
        auto c = std::make_shared<msg::DrawResourceResponse>(i + 1);
        c->set_Resource(Resource(names[i], 20001 + i, 100 * (i + 1)));
        c->set_State(i == drawn ? 1 : 0);
        out.push_back(c);
    }
    return Of(std::move(out));
}
}  // namespace

// Serves one board request from the role's BoardState. Each case checks first and changes state
// afterwards, so a refusal leaves the board as it was. False is returned only when the request
// cannot be read; a refusal has been answered and returns true.
bool HeirsWorld::onBoard(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_MilitaryFlagRequest>(request);
    if (!asked) return false;
    if (!r.board) r.board = std::make_shared<BoardState>();
    auto& b = *r.board;
    const int8_t kind = asked->get_ReqType();
    msg::QX8_MilitaryFlagResponse a;
    a.set_ReqType(kind);
    auto refuse = [&reply](const char* text) {
        reply({WarningRecord(text)});
        return true;
    };
    auto send = [&] {
        Tail(a, b);
        reply({{kBoardResponse, RecordBytes(a)}});
        return true;
    };
    auto sites = [&b] {
        std::vector<std::shared_ptr<msg::MilitaryFlagInfo>> out;
        for (const auto& s : kSites) out.push_back(Site(s, b));
        return Of(std::move(out));
    };
    switch (kind) {
        case kWhole: {
            a.set_QuestType(kQuestType);
            a.set_MilitaryFlagLines(sites());
            std::vector<std::shared_ptr<msg::MilitaryFlagBlockedInfo>> lines;
            for (int32_t i = 1; i <= 3; ++i) {
                auto l = std::make_shared<msg::MilitaryFlagBlockedInfo>(i, i, i + 1);
                l->set_Icon(0);
                l->set_State(static_cast<int8_t>(i == 3 ? 2 : 0));
                lines.push_back(l);
            }
            a.set_MilitaryBlockedLines(Of(std::move(lines)));
            // Only site 3 has a chest. Its icon becomes 0 once the site is resolved.
            auto chests = std::make_shared<OrderedMap<int32_t, int32_t>>();
            (*chests)[3] =
                std::count(b.resolved.begin(), b.resolved.end(), 3) ? 0 : kSquareChestIcon;
            a.set_ChestMap(chests);
            a.set_Used_military_ids(std::make_shared<std::vector<int32_t>>(b.used));
            a.set_Military_id(b.site);
            a.set_BufferList(Buffs(b.buffs, "Spring water", kSpringPicture));
            a.set_ReserveResource(Of<msg::QX8_ResourceResponse>(
                {Resource("Medicament", kMedicamentId, b.medicaments)}));
            a.set_MilitaryIntegralList(Boxes(b));
            a.set_CountDown(3600);
            return send();
        }
        case kMove: {
            // Stays null when the asked id is in no row of kSites, which refuses the move.
            const SiteShape* to = nullptr;
            for (const auto& s : kSites)
                if (s.id == asked->get_Military_id()) to = &s;
            if (!to) return refuse(kNoSite);
            if (b.surplus < 1) return refuse(kNoSite);
            b.site = to->id;
            --b.surplus;
            if (std::find(b.used.begin(), b.used.end(), to->id) == b.used.end())
                b.used.push_back(to->id);
            a.set_Military_id(b.site);
            // Worked out before the branches below add the id to resolved. A site already resolved
            // can be entered again and costs a step, but brings no event.
            const bool open = to->event && std::find(b.resolved.begin(), b.resolved.end(),
                                                     to->id) == b.resolved.end();
            if (open) {
                a.set_MilitaryFlagEventInfo(EventOf(*to));
                if (to->event == 1) a.set_MilitaryBossList(Bosses(b, r.children));
                // The spring needs no kResolve: its buffs are granted and the site is settled
                // here, with no score. The answer lists just the two granted buffs, while b.buffs
                // gains only those it does not hold yet.
                if (to->event == 4) {
                    a.set_BufferList(Buffs({300112, 300113}, "Spring water", kSpringPicture));
                    for (int32_t icon : {300112, 300113})
                        if (std::find(b.buffs.begin(), b.buffs.end(), icon) == b.buffs.end())
                            b.buffs.push_back(icon);
                    b.resolved.push_back(to->id);
                } else {
                    b.pending = to->id;
                }
            }
            return send();
        }
        case kMedicament:
            if (asked->get_Goods_id() != kMedicamentId || b.medicaments < 1)
                return refuse(kNoMedicament);
            --b.medicaments;
            // The two medicaments at the start take 80 to 90 and then 100; the cap keeps hit
            // points within the maximum Tail sends.
            b.hp = std::min(100, b.hp + 10);
            a.set_MilitaryAddHp(10);
            a.set_BufferList(Buffs({300114}, "Medicament", kMedicamentPicture));
            if (std::find(b.buffs.begin(), b.buffs.end(), 300114) == b.buffs.end())
                b.buffs.push_back(300114);
            a.set_ReserveResource(Of<msg::QX8_ResourceResponse>(
                {Resource("Medicament", kMedicamentId, b.medicaments)}));
            return send();
        case kResolve: {
            if (!b.pending) return refuse(kNoEvent);
            // Kept aside because pending is cleared before the id is used, so a repeated request
            // is refused and cannot score twice.
            const int32_t id = b.pending;
            b.pending = 0;
            b.resolved.push_back(id);
            b.integral += 30;
            for (const auto& s : kSites)
                if (s.id == id) {
                    // Only the changed site is sent, without its name or icon.
                    auto changed =
                        std::make_shared<msg::MilitaryFlagInfo>(s.id, s.id + 1, s.id - 1);
                    changed->set_Military_state(0);
                    a.set_MilitaryFlagLines(Of<msg::MilitaryFlagInfo>({changed}));
                }
            auto chests = std::make_shared<OrderedMap<int32_t, int32_t>>();
            // Resolving site 2 sends an empty chest map; only site 3 has a chest to clear.
            if (id == 3) (*chests)[3] = 0;
            a.set_ChestMap(chests);
            return send();
        }
        case kClaimBox: {
            const int32_t t = asked->get_Integral();
            const bool known = t == 30 || t == 60 || t == 120;
            // A box needs its threshold reached and must not be claimed yet. With a score of 60
            // both the 30 and the 60 box can be claimed, in either order.
            if (!known || b.integral < t || std::count(b.claimed.begin(), b.claimed.end(), t))
                return refuse(kNoBox);
            b.claimed.push_back(t);
            std::vector<std::shared_ptr<msg::MilitaryFlagIntegralInfo>> changed;
            // Built after the claim is recorded, so the box sent back already carries state 1.
            const auto boxes = Boxes(b);
            for (const auto& box : *boxes)
                if (box->get_Integral() == t) changed.push_back(box);
            a.set_MilitaryIntegralList(Of(std::move(changed)));
            return send();
        }
        case kTeam:
            // The list is copied but its general records are shared with the roster. Without a
            // roster the field stays unset.
            if (r.children && r.children->get_GeneralList())
                a.set_GeneralResponses(
                    std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>(
                        *r.children->get_GeneralList()));
            return send();
        case kBosses:
            a.set_MilitaryBossList(Bosses(b, r.children));
            return send();
        case kDrawOpen: {
            // Opens a closed draw only. Asking again in the middle of a draw keeps its step and
            // shows what was drawn so far: the card from step 1, the number from step 2.
            if (b.drawStep < 0) b.drawStep = 0;
            auto info =
                std::make_shared<msg::MilitaryFlagDrawInfo>(b.drawStep == 0 ? 0 : b.drawStep);
            info->set_ItemResource(Cards(b.drawStep == 0 ? -1 : 1));
            if (b.drawStep == 2) info->set_Num(42);
            info->set_UseResource(Resource("Silver", 20002, 100));
            a.set_DrawInfo(info);
            return send();
        }
        case kDrawStep: {
            if (b.drawStep < 0) return refuse(kNoDraw);
            // The answer carries the step being entered. From 0 the requests answer 1 with the
            // card, 2 with the number 42, then 3 with neither, which closes the draw.
            auto info = std::make_shared<msg::MilitaryFlagDrawInfo>(b.drawStep + 1);
            if (b.drawStep == 0) {
                info->set_ItemResource(Cards(1));
            } else if (b.drawStep == 1) {
                info->set_Num(42);
            }
            // After the third step the draw is back at -1, and a further step is refused until
            // kDrawOpen.
            b.drawStep = b.drawStep >= 2 ? -1 : b.drawStep + 1;
            a.set_DrawInfo(info);
            return send();
        }
        default:
            return refuse(kNotServedBoard);
    }
}

// Lists the battles, adds a try, or fights or sweeps one of them. It shares BoardState with
// onBoard but touches only battles and times, so neither request affects the other's progress.
bool HeirsWorld::onSuitBattle(Role& r, const ParsedRequest& request, const Reply& reply) {
    auto asked = ReadRequest<msg::QX8_ChildrenSuitBattleRequest>(request);
    if (!asked) return false;
    if (!r.board) r.board = std::make_shared<BoardState>();
    auto& b = *r.board;
    // Filled once per role with battles 201 to 203. Only the first is open; winning one opens the
    // next.
    if (b.battles.empty()) {
        const char* names[] = {"Willow ford", "Red cliff", "Iron gate"};
        for (int32_t i = 0; i < 3; ++i) {
            auto battle = std::make_shared<msg::ChildrenSuitBattle>(201 + i);
            battle->set_Battle_name(std::string(names[i]));
            battle->set_State(static_cast<int8_t>(i == 0 ? 1 : 0));
            battle->set_Star_nun(0);
            battle->set_Desc(std::string("Win the Scholar's pieces at ") + names[i] + ".");
            battle->set_DropResource(
                Of<msg::QX8_ResourceResponse>({Resource("Scholar's cap", 60101, 1)}));
            battle->set_Prohibit_json(std::string("{\"generalType\":1}"));
            b.battles.push_back(battle);
        }
    }
    // The whole map carries its name and icon, the short form only its id and battles. The battles
    // are deep copies, so the answer does not hold the world's own records.
    auto map = [&b](bool whole) {
        auto m = std::make_shared<msg::ChildrenSuitMap>(21);
        if (whole) {
            m->set_Map_name(std::string("The Scholar's road"));
            m->set_Map_icon(9731601);
        }
        std::vector<std::shared_ptr<msg::ChildrenSuitBattle>> copies;
        for (const auto& x : b.battles) copies.push_back(x->DeepCopy());
        m->set_ChildrenSuitBattle(Of(std::move(copies)));
        return m;
    };
    const int8_t kind = asked->get_ReqType();
    msg::QX8_ChildrenSuitBattleResponse a;
    a.set_ReqType(kind);
    auto send = [&] {
        a.set_Times(b.times);
        reply({{kSuitBattleResponse, RecordBytes(a)}});
        return true;
    };
    if (kind == kList) {
        a.set_ChildrenSuitMapList(Of<msg::ChildrenSuitMap>({map(true)}));
        return send();
    }
    if (kind == kTimes) {
        ++b.times;
        return send();
    }
    if (kind != kFight && kind != kSweep) {
        reply({WarningRecord(kNotServedBoard)});
        return true;
    }
    std::shared_ptr<msg::ChildrenSuitBattle> battle;
    size_t at = 0;
    for (size_t i = 0; i < b.battles.size(); ++i)
        if (b.battles[i]->get_Battle_id() == asked->get_Battle_id()) {
            battle = b.battles[i];
            at = i;
        }
    // The null test has to come before the battle is read. A sweep also needs full stars. Three
    // fights on battle 201 earn them but use up the three starting tries, so a kTimes request must
    // come before the sweep.
    const bool fits = asked->get_Map_id() == 21 && battle && battle->get_State() == 1 &&
                      b.times > 0 && (kind == kFight || battle->get_Star_nun() >= kFullStars);
    if (!fits) {
        reply({WarningRecord(kNoBattle)});
        return true;
    }
    // Both kinds cost a try, but only a fight changes stars or opens a battle.
    --b.times;
    if (kind == kFight) {
        // Every fight counts as a win worth one star, up to three. The first on 201 takes it from
        // 0 to 1 and opens 202; the last battle has no next one to open.
        battle->set_Star_nun(std::min(kFullStars, battle->get_Star_nun() + 1));
        if (at + 1 < b.battles.size()) b.battles[at + 1]->set_State(1);
    }
    a.set_ChildrenSuitMapList(Of<msg::ChildrenSuitMap>({map(false)}));
    return send();
}

}  // namespace qx::devserver
