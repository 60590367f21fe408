// The formation store fed with formation responses decoded along the real response path; saves
// are read back from the request frames the network manager builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResponseFeed.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "data/tests/EmptyConstData.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/tests/TableFiles.h"
#include "protocol/NewPlayerEmbattleRequest.h"
#include "protocol/PlayerCityRequest.h"
#include "state/embattle/EmbattleMgr.h"
#include "thrift/Protocol.h"

namespace qx {
namespace {
namespace msg = com::tolvo::messages;

// Builds one site map, position to general id. insert_or_assign means that a position given twice
// keeps its last id, and an empty list gives an empty map, not a null pointer.
EmbattleSite SiteOf(std::initializer_list<std::pair<const int32_t, int32_t>> entries) {
    auto site = std::make_shared<OrderedMap<int32_t, int32_t>>();
    for (const auto& [position, id] : entries) site->insert_or_assign(position, id);
    return site;
}

// Makes a bare formation record. The sequence id serves the tests as a marker: the journal prints
// it as "s5" or "s7", which shows which of several records of the same type a listener was handed.
// A null site is passed on as null.
EmbattleRecord Formation(int32_t type, EmbattleSite site, int32_t sequence = 0) {
    auto r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    r->set_Embattle_type(type);
    r->set_Sequence_id(sequence);
    r->set_General_site(std::move(site));
    return r;
}

// Builds an answer and sends it through the decoder as response 251. Here `type` is the request
// type the answer belongs to, not a formation type; the formation types sit in the records. An
// empty sequence or a null embattle leaves its field unset, so the tests can cover answers that
// carry only one of the two.
std::shared_ptr<msg::NewPlayerEmbattleResponse> Response(int32_t type,
                                                         std::vector<EmbattleRecord> sequence,
                                                         const EmbattleRecord& embattle) {
    msg::NewPlayerEmbattleResponse r(type);
    if (!sequence.empty())
        r.set_Sequence(std::make_shared<std::vector<EmbattleRecord>>(std::move(sequence)));
    if (embattle) r.set_Embattle(embattle);
    return feed::Decode(251, r);
}

// The requests queued since the last call, as (type, body).
std::vector<ParsedRequest> Sent() {
    std::vector<ParsedRequest> out;
    // encode() is called until it gives no frame, so the queue is empty afterwards. A later call
    // therefore sees just what was sent after this one.
    while (auto frame = NetMgr::Instance().encode()) {
        ParsedRequestFrame parsed;
        std::string error;
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value.
        EXPECT_TRUE(ParseRequestFrame(frame->data(), frame->size(), parsed, &error)) << error;
        for (auto& m : parsed.messages) out.push_back(m);
    }
    return out;
}

// A listener that writes each notice as one line into a journal it may share with other screens.
// Sharing matters: the order of the lines is then the order in which the store told the different
// screens. The journal isn't owned and must outlive the screen.
struct Screen : IEmbattleUpdateListener {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> onItem;
    Screen(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
    // The line reads name, "item", key, update type, sequence id. "L item 42 1 s6" is screen L
    // told of formation 42 with update type 1, which the tests see for an added formation; a
    // replaced one gives 3.
    void UpdateItem(const EmbattleRecord& r, const int32_t& key, EUpdateType type) override {
        journal->push_back(name + " item " + std::to_string(key) + " " +
                           std::to_string(static_cast<int>(type)) + " s" +
                           std::to_string(r->get_Sequence_id()));
        // Runs after the line is written, so whatever the action changes in the store comes after
        // this screen's own entry in the journal.
        if (onItem) onItem();
    }
    void UpdateEmbattle(const EmbattleRecord& r, int32_t type) override {
        journal->push_back(name + " embattle " + std::to_string(type) + " s" +
                           std::to_string(r->get_Sequence_id()));
    }
};

// Constants that answer for a single id. While `list` is null the store gets no defence list at
// all, which is a different case from an empty list.
struct DefenseList : data::test::EmptyConstData {
    std::shared_ptr<I32List> list;
    std::shared_ptr<I32List> GetI32List(int32_t id) override {
        return id == EmbattleMgr::DefenseTypesList ? list : nullptr;
    }
};

class EmbattleMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed::UseContentResponseTypes();
        // Drains the network manager, which is shared by the whole process, so requests queued
        // before the test don't count as its own.
        Sent();
    }
    EmbattleMgr& store_ = EmbattleMgr::Instance();
    std::vector<std::string> journal_;
    Screen ladder_{"L", &journal_}, pve_{"P", &journal_};
};

// Registering with `true` calls the listener at once with the current formation. None is held for
// 42, so the store makes an empty one for that call. The watcher hears nothing of it: making the
// formation gives no item notice, while the requester gets its embattle notice.
TEST_F(EmbattleMgrTest, AskingForAMissingFormationMakesAnEmptyOneSilently) {
    Screen watcher{"W", &journal_};
    store_.Regist(&watcher, EmbattleType::PVE, false);
    store_.Regist(&ladder_, EmbattleType::LadderAttack, true);
    EXPECT_EQ(journal_, (std::vector<std::string>{"L embattle 42 s0"}));
    const auto made = store_.Get(42);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_Embattle_type(), 42);
    // The site map of the made formation exists and is empty, so a caller can read it without a
    // null check.
    ASSERT_NE(made->get_General_site(), nullptr);
    EXPECT_TRUE(made->get_General_site()->empty());
    EXPECT_EQ(store_.GetSite(42, 0), made->get_General_site());
    // Asking for a site map of a type that isn't held returns null; type 1 was registered with
    // `false`, so no formation was made for it.
    EXPECT_EQ(store_.GetSite(1, 0), nullptr);
}

// Each formation is announced in two passes: first an item notice to the common listeners, the
// last registered first (L before P), then an embattle notice to those registered for its type.
// Both passes finish for one formation before the next one starts.
TEST_F(EmbattleMgrTest, ServerFormationsReplaceOrAddAndTellCommonThenTypeLists) {
    store_.Regist(&pve_, EmbattleType::PVE, false);
    store_.Regist(&ladder_, EmbattleType::LadderAttack, false);
    // The sequence is applied before the single formation. Type 1 is thus added with s5 and then
    // replaced with s7, and s7 is what the store holds at the end.
    store_.Update(*Response(0, {Formation(1, SiteOf({{1, 11}}), 5), Formation(42, SiteOf({}), 6)},
                            Formation(1, SiteOf({{1, 12}}), 7)));
    EXPECT_EQ(journal_, (std::vector<std::string>{
                            "L item 1 1 s5", "P item 1 1 s5", "P embattle 1 s5",  // added
                            "L item 42 1 s6", "P item 42 1 s6", "L embattle 42 s6", "L item 1 3 s7",
                            "P item 1 3 s7", "P embattle 1 s7",  // replaced
                        }));
    EXPECT_EQ(store_.Get(1)->get_Sequence_id(), 7);
    const auto sent = Sent();
    // Two formations in the sequence still cause a single city request: it is sent per answer, not
    // per formation.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, EmbattleMgr::CityRequestType);
    msg::PlayerCityRequest city;
    thrift::Deserialize(city, sent[0].body.data(), sent[0].body.size());
    EXPECT_EQ(city.get_ReqType(), 0);
    EXPECT_EQ(city.get_ConstructType(), 0);

    // Another answer type changes nothing; a single formation sends no city request.
    journal_.clear();
    // Request type 1 is the one a save carries; an answer to it leaves formation 1 at s7 and does
    // not add formation 2, although both are in the message.
    store_.Update(*Response(1, {Formation(1, SiteOf({}), 8)}, Formation(2, SiteOf({}), 9)));
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(store_.Get(1)->get_Sequence_id(), 7);
    EXPECT_EQ(store_.Get(2), nullptr);
    store_.Update(*Response(0, {}, Formation(2, SiteOf({}), 9)));
    // The queue was last drained before the type 1 answer, so this covers that answer as well as
    // the one with only a single formation.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(store_.Get(2)->get_Sequence_id(), 9);
}

// Follows one edit twice: for a formation that the server keeps and for the local type. In both
// cases the edit changes the store without a notice, and the save announces it; only the server's
// formation also produces a request.
TEST_F(EmbattleMgrTest, ALocalEditIsSilentUntilItIsSaved) {
    store_.Regist(&ladder_, EmbattleType::LadderAttack, false);
    for (const int32_t type :
         {int32_t{EmbattleType::LadderAttack}, int32_t{EmbattleType::LocalEmbattleType}}) {
        SCOPED_TRACE(type);
        journal_.clear();
        store_.UpdateEmbattleTemp(type, SiteOf({{1, 21}, {2, 0}}), SiteOf({{1, 22}}), nullptr,
                                  SiteOf({{4, 24}}));
        EXPECT_TRUE(journal_.empty());
        // Site maps are indexed from 0, so index 1 is the second map of the edit, where position 1
        // holds 22.
        EXPECT_EQ(store_.GetSite(type, 1)->at(1), 22);
        store_.SendRealEmbattleRequest(type);
        const bool local = type == EmbattleType::LocalEmbattleType;
        // The save is announced as update type 3, the replaced kind, and with s0, since the edit
        // created the formation without a sequence id.
        std::vector<std::string> heard{"L item " + std::to_string(type) + " 3 s0"};
        // ladder_ is registered for type 42 alone. For the local type it is still told as a common
        // listener but gets no embattle notice.
        if (!local) heard.push_back("L embattle 42 s0");
        EXPECT_EQ(journal_, heard);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), local ? 0u : 1u);
        if (local) continue;
        EXPECT_EQ(sent[0].type, EmbattleMgr::EmbattleRequestType);
        msg::NewPlayerEmbattleRequest save;
        thrift::Deserialize(save, sent[0].body.data(), sent[0].body.size());
        EXPECT_EQ(save.get_ReqType(), 1);
        EXPECT_EQ(save.get_Embattle_type(), type);
        EXPECT_EQ(save.get_Sequence_id(), 0);
        // The name must be absent from the request, not merely empty, which is why the isset flag
        // is checked and not the text.
        EXPECT_FALSE(save.__isset.sequence_name);
        ASSERT_TRUE(save.get_General_site() && save.get_General_site2());
        EXPECT_EQ(save.get_General_site()->at(1), 21);
        EXPECT_EQ(save.get_General_site2()->at(1), 22);
        // A site map the formation lacks goes as an empty one.
        ASSERT_TRUE(save.get_General_site3());
        EXPECT_TRUE(save.get_General_site3()->empty());
        EXPECT_EQ(save.get_General_site4()->at(4), 24);
    }
    journal_.clear();
    // A save doesn't create a formation as a registration with `true` does: with nothing held for
    // PVE there is neither a notice nor a request.
    store_.SendRealEmbattleRequest(EmbattleType::PVE);  // none held: nothing
    EXPECT_TRUE(journal_.empty());
    EXPECT_TRUE(Sent().empty());
}

// Formation 7 fills all four site maps and formation 8 only the second, so the queries can be
// checked against null maps and against ids that sit in a later map. Position 2 of the first map
// holds 0, an empty place.
TEST_F(EmbattleMgrTest, SiteQueries) {
    store_.UpdateEmbattleTemp(7, SiteOf({{1, 1}, {2, 0}}), SiteOf({{1, 2}}), SiteOf({{1, 3}}),
                              SiteOf({{1, 4}, {2, 5}}));
    store_.UpdateEmbattleTemp(8, nullptr, SiteOf({{1, 9}}), nullptr, nullptr);
    struct Case {
        int32_t type, key;
        std::vector<int32_t> ids;
    };
    // The key is the index of the site map to leave out, not a position. For formation 7, key 2
    // drops the third map and its 3, giving 1, 2, 4, 5. Keys 9 and -1 match no map, so everything
    // is listed. The 0 never appears, null maps are skipped, and an unknown type gives an empty
    // list.
    for (const auto& c :
         {Case{7, 2, {1, 2, 4, 5}}, Case{7, 0, {2, 3, 4, 5}}, Case{7, 9, {1, 2, 3, 4, 5}},
          Case{7, -1, {1, 2, 3, 4, 5}}, Case{8, 0, {9}}, Case{8, 1, {}}, Case{99, 0, {}}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.key));
        EXPECT_EQ(store_.GetSiteAllGeneralExcludeKey(c.type, c.key), c.ids);
    }
    EXPECT_EQ(store_.GetSite(7, 3)->at(2), 5);
    // Index 5 is beyond the four maps and yields the first one, where position 1 holds 1.
    EXPECT_EQ(store_.GetSite(7, 5)->at(1), 1);
    EXPECT_TRUE(store_.IsInEmbatle(7, 1));
    EXPECT_FALSE(store_.IsInEmbatle(7, 2)) << "only the first site map counts";
    // General 9 stands in formation 8's second map, and its first map is null: the answer is false
    // without touching the null map.
    EXPECT_FALSE(store_.IsInEmbatle(8, 9));
    EXPECT_FALSE(store_.IsInEmbatle(99, 1));
}

// Types 200 and 300 count as defences with or without the constants. Lower types do so only if the
// list names them: 43 turns true once listed, 42 and 199 stay false.
TEST_F(EmbattleMgrTest, DefenseTypes) {
    auto consts = std::make_shared<DefenseList>();
    QXServices::Instance().Regist<IConstData>(consts);
    struct Case {
        int32_t type;
        bool withoutList, withList;
    };
    for (const auto& c : {Case{200, true, true}, Case{300, true, true}, Case{199, false, false},
                          Case{43, false, true}, Case{42, false, false},
                          Case{EmbattleType::LocalEmbattleType, false, true}}) {
        SCOPED_TRACE(c.type);
        // The same registered object changes its answer between the two calls, so the store has to
        // read the list anew each time; a list cached at the first call would fail the second
        // check.
        consts->list = nullptr;
        EXPECT_EQ(store_.IsDefenseEmbattle(c.type), c.withoutList);
        consts->list = std::make_shared<std::vector<int32_t>>(
            std::vector<int32_t>{43, EmbattleType::LocalEmbattleType});
        EXPECT_EQ(store_.IsDefenseEmbattle(c.type), c.withList);
    }
}

// The client's own constants name the ladder and stronghold defences.
TEST_F(EmbattleMgrTest, TheBuiltConstantsNameTheDefencesBelow200) {
    // Serves the constant tables straight from the content directory, so this test depends on the
    // built data and not on a list written here.
    struct Folder : IVersionManager {
        nettest::TableFiles files{std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift"};
        std::shared_ptr<thrift::Record> GetResVersionData(const std::string& name, bool,
                                                          const thrift::RecordInfo& type) override {
            return files.OnLoadThrfitData(name, type);
        }
    };
    auto folder = std::make_shared<Folder>();
    // The provider is set before the constants are put to use, since it is the source their tables
    // are read from.
    IVersionManager::SetProvider([folder] { return folder; });
    // The constants are a singleton that the service registry must not own. The empty deleter
    // keeps the shared pointer from deleting it when the registry lets go.
    QXServices::Instance().Regist<IConstData>(
        std::shared_ptr<IConstData>(&ConstDict::Instance(), [](IConstData*) {}));
    EXPECT_TRUE(store_.IsDefenseEmbattle(EmbattleType::LadderDefense));
    EXPECT_TRUE(store_.IsDefenseEmbattle(EmbattleType::StrongholdOfficerDefence));
    EXPECT_FALSE(store_.IsDefenseEmbattle(EmbattleType::LadderAttack));
    EXPECT_FALSE(store_.IsDefenseEmbattle(EmbattleType::LocalEmbattleType));
}

// Changes the listeners from inside a notice. B, removed by L before its turn, hears nothing in
// either pass. The type pass runs in order of registration (A, L, N), the reverse of the common
// pass.
TEST_F(EmbattleMgrTest, ListenersChangingDuringANoticeAreToldOnceOrNotAgain) {
    Screen a{"A", &journal_}, b{"B", &journal_}, late{"N", &journal_};
    store_.Regist(&a, 1, false);
    store_.Regist(&b, 1, false);
    store_.Regist(&ladder_, 1, false);
    // Told last registered first: L takes B out before B's turn and brings N in.
    ladder_.onItem = [&] {
        store_.Unregist(&b, 1);
        store_.Regist(&late, 1, false);
    };
    store_.Update(Formation(1, SiteOf({}), 1));
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"L item 1 1 s1", "A item 1 1 s1", "A embattle 1 s1",
                                        "L embattle 1 s1", "N embattle 1 s1"}));
    // N joined the type list during the common pass, so it hears the formation once; next time
    // it hears both.
    journal_.clear();
    // With the action cleared, the second round runs over an unchanging set of listeners: N, L, A
    // in the common pass and A, L, N in the type pass.
    ladder_.onItem = nullptr;
    store_.Update(Formation(1, SiteOf({}), 2));
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"N item 1 3 s2", "L item 1 3 s2", "A item 1 3 s2",
                                        "A embattle 1 s2", "L embattle 1 s2", "N embattle 1 s2"}));
}

// There is one common registration per listener, however many types it has joined. Leaving type 1
// ends the item notices for type 2 as well, so the update of formation 2 gives only its embattle
// line.
TEST_F(EmbattleMgrTest, LeavingOneOfTwoTypesLeavesTheStoreButKeepsTheOtherType) {
    store_.Regist(&pve_, 1, false);
    store_.Regist(&pve_, 2, false);
    store_.Unregist(&pve_, 1);
    EXPECT_EQ(store_.ListenerCount(1), 0u);
    EXPECT_EQ(store_.ListenerCount(2), 1u);
    store_.Update(Formation(2, SiteOf({}), 3));
    store_.Update(Formation(1, SiteOf({}), 4));
    EXPECT_EQ(journal_, (std::vector<std::string>{"P embattle 2 s3"}));
    store_.Unregist(&pve_, 2);
    journal_.clear();
    store_.Update(Formation(2, SiteOf({}), 5));
    EXPECT_TRUE(journal_.empty());
}

// Covers formations and listeners alike: the reset must remove the empty formation 42 that the
// registration made, the stored formation 1, and the registration of ladder_.
TEST_F(EmbattleMgrTest, ARelogLeavesNothingOfThePreviousAccount) {
    store_.Regist(&ladder_, 42, true);
    store_.Update(Formation(1, SiteOf({{1, 5}})));
    journal_.clear();
    QXSingletonHelper::SingletonReset();
    // Fetched again after the reset, because store_ was bound before it.
    auto& next = EmbattleMgr::Instance();
    EXPECT_EQ(next.Size(), 0);
    EXPECT_EQ(next.ListenerCount(42), 0u);
    EXPECT_FALSE(next.IsInEmbatle(1, 5));
    // Type 42 is used on purpose: it is the type ladder_ had joined, so a registration that
    // survived would show up in the journal.
    next.Update(Formation(42, SiteOf({})));
    EXPECT_TRUE(journal_.empty());
}

TEST_F(EmbattleMgrTest, TheEntryRequestAsksForEveryFormation) {
    EmbattleMgr::RequestEmbattles();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, EmbattleMgr::EmbattleRequestType);
    msg::NewPlayerEmbattleRequest all;
    thrift::Deserialize(all, sent[0].body.data(), sent[0].body.size());
    // Request type 0 asks for formations, where a save uses 1; the formation type is 0 too, as no
    // single one is meant.
    EXPECT_EQ(all.get_ReqType(), 0);
    EXPECT_EQ(all.get_Embattle_type(), 0);
    EXPECT_FALSE(all.__isset.sequence_name);
    // No formation: the four site maps go empty.
    for (const auto& site : {all.get_General_site(), all.get_General_site2(),
                             all.get_General_site3(), all.get_General_site4()}) {
        ASSERT_TRUE(site);
        EXPECT_TRUE(site->empty());
    }
}

}  // namespace
}  // namespace qx
