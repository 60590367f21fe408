// The single-step rows that end in the dialog queue, on the event bus or in a feature manager
// that registers itself as a service: which calls, in which order, with which records.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/TableTargets.h"
#include "dispatch/tests/TableRoutesSupport.h"
#include "network/GameEventConst.h"
#include "protocol/Artifice.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/QX8_AlmightyResponse.h"
#include "protocol/QX8_AnnihilateRobberResponse.h"
#include "protocol/QX8_ArtificeResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_BonfireBarbecueResponse.h"
#include "protocol/QX8_BuildFunctionResponse.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_FamilyResponse.h"
#include "protocol/QX8_GeneralSwapResponse.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_MountsSkinResponse.h"
#include "protocol/QX8_PlayerPrestigeResponse.h"
#include "protocol/QX8_WuQiAllResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_playerUpdateNotifyResponse.h"
#include "protocol/RenownInfo.h"
#include "protocol/UIHintListResponse.h"
#include "protocol/UIHintResponse.h"
#include "protocol/WarningResponse.h"
#include "ui/toolkit/widgets/UIHint.h"

namespace qx::dispatch::tabletest {
namespace {

// Wraps the items in a shared pointer to a vector, the shape the records' list setters take.
// Callers name T themselves, because a braced list such as {hint, hint} gives the compiler nothing
// to deduce it from.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// ---- the dialog queue

class DialogRows : public RowFixture {};

// The type decides where row 27 sends the warning: 3 goes to the dialog queue and 100 to the event
// bus. Both fixtures build their warnings here, so the two halves of that rule are tested with the
// same text.
msg::WarningResponse Warning(int8_t type) { return msg::WarningResponse(type, std::string("w")); }

msg::ConfirmmationResponse Confirmation() {
    return msg::ConfirmmationResponse(int8_t{1}, int8_t{0}, std::string("sure?"), false);
}

// The skin is set whatever the type, so when type 1 opens no dialog the reason is the type and not
// a record without a skin.
msg::QX8_MountsAllResponse Mounts(int32_t respType) {
    msg::QX8_MountsAllResponse m;
    m.set_RespType(respType);
    auto skin = std::make_shared<msg::QX8_MountsSkinResponse>();
    skin->set_Mounts_skin_id(5);
    m.set_SkinResponse(skin);
    return m;
}

// Which template each record opens, and which record the dialog shows.
TEST_F(DialogRows, EachRecordOpensItsDialogWithItsRecord) {
    // One routed record and what must be in the queue afterwards. An empty `components` means that
    // the row must open no dialog.
    struct Case {
        const char* what;
        int16_t type;
        std::function<std::shared_ptr<thrift::Record>()> record;
        std::vector<int32_t> components;
        // The dialog shows the routed record itself, or the part the row names.
        std::function<std::shared_ptr<thrift::Record>(const thrift::Record&)> shown;
    };
    // A null result stands for the routed record itself. The lambda is given only a reference and
    // has no shared pointer to return, so the loop below puts the envelope's own pointer in its
    // place.
    auto self = [](const thrift::Record&) { return std::shared_ptr<thrift::Record>(); };
    // The cast is unchecked, so this belongs only to the 324 cases, whose record is a
    // QX8_MountsAllResponse. It returns the pointer held by the decoded record, which is the very
    // object the dialog has to show.
    auto skin = [](const thrift::Record& r) -> std::shared_ptr<thrift::Record> {
        return static_cast<const msg::QX8_MountsAllResponse&>(r).get_SkinResponse();
    };
    // Rows that choose by type appear with types that open a dialog and with one that opens none:
    // 27 with 3 against 100, 324 with 8 and 7 against 1, 396 with 10 against 9.
    const Case cases[] = {
        {"27 a warning of type 3 is a message",
         27,
         [] { return std::make_shared<msg::WarningResponse>(Warning(3)); },
         {DialogMgr::MessageComponentId},
         self},
        {"27 a warning of type 100 is no dialog",
         27,
         [] { return std::make_shared<msg::WarningResponse>(Warning(100)); },
         {},
         self},
        {"35 a confirmation",
         35,
         [] { return std::make_shared<msg::ConfirmmationResponse>(Confirmation()); },
         {DialogMgr::ConfirmComponentId},
         self},
        {"254 the level-up hints",
         254,
         [] {
             auto r = std::make_shared<msg::PlayerUpgradeHintListResponse>();
             r->set_New_level(12);
             return r;
         },
         {DialogMgr::LevelUpComponentId},
         self},
        {"324 type 8 a new cannon",
         324,
         [] { return std::make_shared<msg::QX8_MountsAllResponse>(Mounts(8)); },
         {DialogMgr::NewCannonComponentId},
         skin},
        {"324 type 7 a new mount",
         324,
         [] { return std::make_shared<msg::QX8_MountsAllResponse>(Mounts(7)); },
         {DialogMgr::NewMountComponentId},
         skin},
        {"324 another type nothing",
         324,
         [] { return std::make_shared<msg::QX8_MountsAllResponse>(Mounts(1)); },
         {},
         skin},
        {"342 the character upgrade tip, whatever the record",
         342,
         [] { return std::make_shared<msg::QX8_playerUpdateNotifyResponse>(int8_t{1}); },
         {DialogMgr::CharaterUpgradeComponentId},
         self},
        {"365 the almighty dialog",
         365,
         [] { return std::make_shared<msg::QX8_AlmightyResponse>(int8_t{2}); },
         {DialogMgr::AlmightyComponentId},
         self},
        {"396 type 10 a new concubine",
         396,
         [] { return std::make_shared<msg::QX8_FamilyResponse>(int8_t{10}); },
         {DialogMgr::NewConcubineComponentId},
         self},
        {"396 another type nothing",
         396,
         [] { return std::make_shared<msg::QX8_FamilyResponse>(int8_t{9}); },
         {},
         self},
    };
    // The cases share one fixture and so one queue; the trace names the case in a failure message,
    // since the line number is the same for all of them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the dialogs of the earlier cases would still be counted, and front() would
        // return the first case's dialog.
        dialogs->items.clear();
        // Frame gets only a raw pointer, so `sent` keeps ownership of the record while it is
        // framed.
        const auto sent = c.record();
        // What is routed is the decoded record, a different object from `sent`. The comparisons
        // below therefore use decoded.front()->response and never `sent`.
        const auto decoded = feed::Frame({{c.type, sent.get()}});
        // An ASSERT leaves the whole test and not just this case, which keeps front() from being
        // called on an empty result.
        ASSERT_EQ(decoded.size(), 1u);
        RouteEnvelope(*decoded.front());
        // Comparing whole vectors checks the number and the order of the dialogs too, so one
        // dialog too many fails just as a missing one does.
        EXPECT_EQ(dialogs->Components(), c.components);
        // Cases that expect no dialog end here. So does a case whose dialog is missing: the line
        // above has already reported it, and there is no front() to read.
        if (dialogs->items.empty()) continue;
        auto expected = c.shown(*decoded.front()->response);
        if (!expected) expected = decoded.front()->response;
        // Shared pointers compare by address. A copy with the same contents would fail, so this
        // proves that the dialog holds the decoded object itself.
        EXPECT_EQ(dialogs->items.front().data, expected);
    }
}

// The award comes off the wire as the record the client's response-type table names for 308.
TEST_F(DialogRows, AnAwardOfTypeZeroOpensTheAwardDialog) {
    // The record lives on the stack and is only lent to Frame by address; nothing takes ownership
    // of it.
    const msg::QX8_AwardResponse award(int8_t{0});
    const auto decoded = feed::Frame({{308, &award}});
    ASSERT_EQ(decoded.size(), 1u);
    // Checked before routing, so that a wrong class for 308 shows up here as a decoding failure
    // and not later as a missing dialog.
    ASSERT_NE(decoded.front()->As<msg::QX8_AwardResponse>(), nullptr);
    RouteEnvelope(*decoded.front());
    // The braces make a list with one element, the component id. Parentheses would make a vector
    // with that many zeros.
    EXPECT_EQ(dialogs->Components(), std::vector<int32_t>{DialogMgr::DialogComponentId_Award});
    // The EXPECT above lets the test go on after a failure, so the queue has to be checked again
    // before front() is read.
    ASSERT_FALSE(dialogs->items.empty());
    EXPECT_EQ(dialogs->items.front().data, decoded.front()->response);
}

// ---- the event bus

class EventRows : public RowFixture {};

// Whether an event parameter is the routed record, boxed as its own class.
using Boxed = std::function<bool(const std::any&, const std::shared_ptr<thrift::Record>&)>;
template <class T>
Boxed BoxedAs() {
    // any_cast matches the exact type only: a record boxed as std::shared_ptr<thrift::Record>
    // fails for T = msg::WarningResponse even when it points to a warning. The pointer form gives
    // null on a mismatch instead of throwing, and the second test compares addresses, so an equal
    // copy fails as well.
    return [](const std::any& param, const std::shared_ptr<thrift::Record>& record) {
        const auto* held = std::any_cast<std::shared_ptr<T>>(&param);
        return held && *held == record;
    };
}

// Routes one decoded record per case and checks which events follow, in order. Where the case has
// a `boxed` check, the event's single parameter must also be the routed record.
TEST_F(EventRows, RowsRaiseTheirEventsWithTheRecordOnlyForTheirTypes) {
    // All ids are listened to before the first case, not just the one a case expects, so an event
    // raised by the wrong row is seen too. A case with an empty `raised` relies on this.
    for (int32_t id : {GameEventConst::NOTICE_BUBBLE, GameEventConst::DUNGEON_CITY_VIEW_BUILD,
                       GameEventConst::GENERAL_SWAP, GameEventConst::UPDATE_BARBECUE_STATE,
                       GameEventConst::EXTERMINATEBANDIT_INIT, GameEventConst::ADD_HINT})
        events.Listen(id);
    // `boxed` is empty in two situations: when no event is expected, and for the hint rows, where
    // only the ids are compared.
    struct Case {
        const char* what;
        int16_t type;
        std::function<std::shared_ptr<thrift::Record>()> record;
        std::vector<int32_t> raised;
        Boxed boxed;  // none: the parameter is not the record
    };
    // 27, 380 and 393 each appear with a type that raises an event and one that does not: 100
    // against 3, 5 against 4, 0 against 1. Warning 100 opens no dialog in DialogRows and raises
    // the bubble here, while warning 3 does the reverse.
    const Case cases[] = {
        {"27 a bubble warning",
         27,
         [] { return std::make_shared<msg::WarningResponse>(Warning(100)); },
         {GameEventConst::NOTICE_BUBBLE},
         BoxedAs<msg::WarningResponse>()},
        {"27 a dialog warning",
         27,
         [] { return std::make_shared<msg::WarningResponse>(Warning(3)); },
         {},
         nullptr},
        {"349 a city building",
         349,
         [] { return std::make_shared<msg::QX8_BuildFunctionResponse>(int8_t{4}); },
         {GameEventConst::DUNGEON_CITY_VIEW_BUILD},
         BoxedAs<msg::QX8_BuildFunctionResponse>()},
        {"378 a general swap",
         378,
         [] { return std::make_shared<msg::QX8_GeneralSwapResponse>(int8_t{2}); },
         {GameEventConst::GENERAL_SWAP},
         BoxedAs<msg::QX8_GeneralSwapResponse>()},
        {"380 a barbecue of type 5",
         380,
         [] { return std::make_shared<msg::QX8_BonfireBarbecueResponse>(int8_t{5}); },
         {GameEventConst::UPDATE_BARBECUE_STATE},
         BoxedAs<msg::QX8_BonfireBarbecueResponse>()},
        {"380 a barbecue of type 4",
         380,
         [] { return std::make_shared<msg::QX8_BonfireBarbecueResponse>(int8_t{4}); },
         {},
         nullptr},
        {"393 the robbers of type 0",
         393,
         [] { return std::make_shared<msg::QX8_AnnihilateRobberResponse>(int8_t{0}); },
         {GameEventConst::EXTERMINATEBANDIT_INIT},
         BoxedAs<msg::QX8_AnnihilateRobberResponse>()},
        {"393 the robbers of type 1",
         393,
         [] { return std::make_shared<msg::QX8_AnnihilateRobberResponse>(int8_t{1}); },
         {},
         nullptr},
        {"75 a hint on the overlay",
         75,
         [] {
             return std::make_shared<msg::UIHintResponse>(int8_t{1}, UIHintView::TopHintParentId,
                                                          0);
         },
         {GameEventConst::ADD_HINT},
         nullptr},
        {"111 two hints on the overlay",
         111,
         [] {
             // The same hint stands in the list twice and two events are expected, so the row
             // raises one event per entry and does not merge duplicates.
             auto hint =
                 std::make_shared<msg::UIHintResponse>(int8_t{1}, UIHintView::TopHintParentId, 0);
             return std::make_shared<msg::UIHintListResponse>(
                 ListOf<msg::UIHintResponse>({hint, hint}), UIHintView::TopHintParentId);
         },
         {GameEventConst::ADD_HINT, GameEventConst::ADD_HINT},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Events left from the case before would be counted against this one.
        events.seen.clear();
        const auto sent = c.record();
        const auto decoded = feed::Frame({{c.type, sent.get()}});
        ASSERT_EQ(decoded.size(), 1u);
        RouteEnvelope(*decoded.front());
        EXPECT_EQ(events.Ids(), c.raised);
        // Skips the parameter check when the case has none, and when nothing was raised, which the
        // comparison above has already reported if an event was due.
        if (!c.boxed || events.seen.empty()) continue;
        const auto& in = events.seen.front().input;
        // The input is a pointer and is dereferenced next, so a missing one has to end the test
        // here.
        ASSERT_TRUE(in);
        // Exactly one parameter is allowed; the check also makes param[0] valid to read.
        ASSERT_EQ(in->param.size(), 1u);
        EXPECT_TRUE(c.boxed(in->param[0], decoded.front()->response));
    }
}

// ---- feature managers registered as services

// One stand-in for every feature manager the rows reach, noting each call.
class RecordingManagers final : public IVisitManager,
                                public IAllyManager,
                                public IEquipBagManager,
                                public IPlayerPrestigeManager,
                                public ITechniqueManager,
                                public ILegendOfEmpireManager {
  public:
    // The log is shared with the fixture, which reads and clears it while the managers keep
    // writing to it.
    explicit RecordingManagers(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    // Two interfaces have an Init, told apart by their argument. The prefix in the text keeps them
    // apart in the log: "visit init 31" comes from here and "init 2" from the overload that takes
    // a list of items.
    void Init(const std::shared_ptr<msg::QX8_GeneralVisitAllResponse>& r) override {
        log_->Note("visit init " + std::to_string(r->get_Dungeon_id()));
    }
    void UpdateData(const std::shared_ptr<msg::QX8_GeneralVisitAllResponse>& r) override {
        log_->Note("visit update " + std::to_string(r->get_Dungeon_id()));
    }
    // Any record class is accepted here, so the note gives the class name the record reports, or
    // "none" for a null record.
    void ProcessNetData(const std::shared_ptr<thrift::Record>& r) override {
        log_->Note(std::string("ally ") + (r ? r->GetInfo().name : "none"));
    }
    void AdornEquip(const Item& item) override { log_->Note("adorn " + Id(item)); }
    void UnsnatchEquip(const Item& item) override { log_->Note("unsnatch " + Id(item)); }
    // Joins the ids in their order, so {4, 5} gives "remove 4 5". `ids` must not be null; the case
    // of type 3 without a list expects that this is not called at all.
    void Remove(const std::shared_ptr<std::vector<int32_t>>& ids) override {
        std::string text = "remove";
        for (int32_t id : *ids) text += " " + std::to_string(id);
        log_->Note(text);
    }
    void Add(const Item& item) override { log_->Note("add " + Id(item)); }
    // Notes only the size, so two listed items give "init 2". `items` must not be null.
    void Init(const ItemList& items) override {
        log_->Note("init " + std::to_string(items->size()));
    }
    void RedDotCheckPrompt() override { log_->Note("red dot"); }
    void Update(const std::shared_ptr<msg::QX8_PlayerPrestigeResponse>& r) override {
        log_->Note("prestige " + std::to_string(r->get_CurrentLv()));
    }
    // Type 3 with one technique and renown level 6 gives "technique 3 1 renown 6". std::to_string
    // promotes the int8_t to int, so the type is written as a number and not as a character.
    void UpdateData(const ArtificeList& list, const std::shared_ptr<msg::RenownInfo>& renown,
                    int8_t respType) override {
        log_->Note("technique " + std::to_string(respType) + " " + Count(list) + " renown " +
                   (renown ? std::to_string(renown->get_Level()) : "none"));
    }
    void SetLocalData(const ArtificeList& list) override {
        log_->Note("technique kept " + Count(list));
    }
    void Process(const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& r) override {
        log_->Note("contest " + std::to_string(r->get_RespType()));
    }

  private:
    // A null item becomes "none", so a call made without its item shows up as a wrong text in the
    // comparison instead of crashing the test.
    static std::string Id(const Item& item) {
        return item ? std::to_string(item->get_Instance_id()) : "none";
    }
    static std::string Count(const ArtificeList& list) {
        return list ? std::to_string(list->size()) : "none";
    }
    std::shared_ptr<CallLog> log_;
};

// Installing the managers is left to each test and not done in a SetUp, because the last test
// needs the interfaces to have nothing registered.
class ManagerServiceRows : public RowFixture {
  protected:
    // One object serves all six interfaces, so every call lands in one log and the order of calls
    // can be compared across managers.
    void InstallManagers() {
        auto managers = std::make_shared<RecordingManagers>(calls);
        Install<IVisitManager>(managers);
        Install<IAllyManager>(managers);
        Install<IEquipBagManager>(managers);
        Install<IPlayerPrestigeManager>(managers);
        Install<ITechniqueManager>(managers);
        Install<ILegendOfEmpireManager>(managers);
    }
};

// The dungeon id 31 is what the manager's note repeats, which shows that the record itself reached
// it.
std::shared_ptr<msg::QX8_GeneralVisitAllResponse> Visit(int8_t respType) {
    auto v = std::make_shared<msg::QX8_GeneralVisitAllResponse>();
    v->set_RespType(respType);
    v->set_Dungeon_id(31);
    return v;
}

std::shared_ptr<msg::QX8_WuQiBagResponse> Equip(int32_t instance) {
    auto e = std::make_shared<msg::QX8_WuQiBagResponse>();
    e->set_Instance_id(instance);
    return e;
}

// The equipment record as the server sends it: the parts given, the others left out.
std::shared_ptr<msg::QX8_WuQiAllResponse> EquipBag(int32_t respType, bool item, bool list,
                                                   bool deletes) {
    auto r = std::make_shared<msg::QX8_WuQiAllResponse>();
    r->set_RespType(respType);
    // A setter is called only for a part that was asked for, so the others stay unset instead of
    // being sent empty. The single item is 11 and the listed ones are 12 and 13, so a note tells
    // which part it came from.
    if (item) r->set_BagResponse(Equip(11));
    if (list) r->set_BagList(ListOf<msg::QX8_WuQiBagResponse>({Equip(12), Equip(13)}));
    if (deletes) r->set_DeleteList(std::make_shared<std::vector<int32_t>>(std::vector{4, 5}));
    return r;
}

// One technique and renown level 6 are present for every type, so whether the list is updated,
// kept or ignored depends on the type alone.
std::shared_ptr<msg::QX8_ArtificeResponse> Techniques(int8_t respType) {
    auto r = std::make_shared<msg::QX8_ArtificeResponse>(respType);
    r->set_ArtificeList(ListOf<msg::Artifice>({std::make_shared<msg::Artifice>()}));
    auto renown = std::make_shared<msg::RenownInfo>();
    renown->set_Level(6);
    r->set_RenownInfo(renown);
    return r;
}

// Routes each record with all managers installed and compares the complete list of calls, in
// order.
TEST_F(ManagerServiceRows, EachRowCallsItsManagerByTheRecordsType) {
    InstallManagers();
    struct Case {
        const char* what;
        int16_t type;
        std::function<std::shared_ptr<thrift::Record>()> record;
        std::vector<std::string> calls;
    };
    // Row 325 is the one with several steps. Type 4 with an item and a list gives "add 11", then
    // "init 2" for the two listed items, then "red dot". Type 9 carries all three parts and still
    // gives only "red dot", so the type and not the content chooses the calls, and the red dot
    // check comes last in each 325 case.
    const Case cases[] = {
        {"321 type 1 updates", 321, [] { return Visit(1); }, {"visit update 31"}},
        {"321 type 0 initialises", 321, [] { return Visit(0); }, {"visit init 31"}},
        {"321 type 2 nothing", 321, [] { return Visit(2); }, {}},
        {"322 any record",
         322,
         [] { return std::make_shared<msg::QX8_DungeonAllyAllResponse>(); },
         {"ally QX8_DungeonAllyAllResponse"}},
        {"325 type 1 adorns",
         325,
         [] { return EquipBag(1, true, false, false); },
         {"adorn 11", "red dot"}},
        {"325 type 2 takes off",
         325,
         [] { return EquipBag(2, true, false, false); },
         {"unsnatch 11", "red dot"}},
        {"325 type 3 removes",
         325,
         [] { return EquipBag(3, false, false, true); },
         {"remove 4 5", "red dot"}},
        {"325 type 3 without a list",
         325,
         [] { return EquipBag(3, false, false, false); },
         {"red dot"}},
        {"325 type 4 adds then lists",
         325,
         [] { return EquipBag(4, true, true, false); },
         {"add 11", "init 2", "red dot"}},
        {"325 type 7 lists only",
         325,
         [] { return EquipBag(7, false, true, false); },
         {"init 2", "red dot"}},
        {"325 another type still checks the red dots",
         325,
         [] { return EquipBag(9, true, true, true); },
         {"red dot"}},
        {"343 prestige",
         343,
         [] { return std::make_shared<msg::QX8_PlayerPrestigeResponse>(int8_t{1}, 8); },
         {"prestige 8"}},
        {"372 type 3 updates", 372, [] { return Techniques(3); }, {"technique 3 1 renown 6"}},
        {"372 type 4 updates", 372, [] { return Techniques(4); }, {"technique 4 1 renown 6"}},
        {"372 type 0 keeps the list", 372, [] { return Techniques(0); }, {"technique kept 1"}},
        {"372 type 1 nothing", 372, [] { return Techniques(1); }, {}},
        {"374 the contest",
         374,
         [] { return std::make_shared<msg::QX8_CrossServiceFightResponse>(int8_t{6}); },
         {"contest 6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is emptied in place. Replacing the log object would leave the managers writing
        // to the old one.
        calls->calls.clear();
        const auto sent = c.record();
        Route(c.type, *sent);
        EXPECT_EQ(calls->calls, c.calls);
    }
    // "If any" rows do nothing without a record.
    calls->calls.clear();
    // The null has to be a typed shared pointer, unlike the calls above, which pass a reference to
    // a record and so cannot express that there is none.
    for (int16_t type : {343, 372}) Route(type, std::shared_ptr<thrift::Record>());
    EXPECT_TRUE(calls->calls.empty());
}

// A manager nobody registered is logged once per interface and the row goes on without it.
TEST_F(ManagerServiceRows, AManagerNobodyRegisteredIsLoggedOnceNotACrash) {
    // InstallManagers is not called here, so both rows look for a manager in vain on each of the
    // three passes.
    for (int i = 0; i < 3; ++i) {
        Route(325, *EquipBag(1, true, false, false));
        Route(321, *Visit(1));
    }
    // Three failed lookups must leave one line for each interface. Counting the two names
    // separately shows that the first interface's message does not silence the second's.
    EXPECT_EQ(log->Count("no IEquipBagManager is registered"), 1);
    EXPECT_EQ(log->Count("no IVisitManager is registered"), 1);
    EXPECT_TRUE(calls->calls.empty());
}

}  // namespace
}  // namespace qx::dispatch::tabletest
