// Single attribute updates of a general: the fixed fields, the extra list, property pushes, the
// differences and level events that follow, and the 32/64-bit folding.
#include "GeneralFixture.h"
#include "framework/XLogger.h"
#include "protocol/UpdateGeneralAttributeListResponse.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "state/player/PlayerData.h"

namespace qx::generaltest {
namespace {

using VT = AttributeValueType;

// Starts from two generals that differ in one respect that matters here: general 1 has an extra
// attribute list, with 70 under id 5, and general 2 has none. The other fields of general 1 are
// set to non-zero values so that the old value in a notice can be told from a default.
class GeneralAttributeTest : public GeneralTest {
  protected:
    void SetUp() override {
        // The base must run first: it resets the singletons, so anything loaded before it could be
        // lost.
        GeneralTest::SetUp();
        auto g = General(1, 20);
        g->set_Trait(4);
        g->set_Potential(9);
        g->set_Category_level(2);
        g->set_Cell(6);
        g->set_Specialty_type(3);
        g->set_Exp(100);
        g->set_AttributeList(ListOf<msg::UpdateGeneralAttributeResponse>({Attr32(1, 5, 70)}));
        Load({g});
        auto bare = General(2);
        // A second Load adds general 2 and leaves general 1 in place; the tests go on to use both.
        Load({bare});
        // Registered after the loads, so the recorder holds only what a test itself causes.
        mgr_.Regist(&rec_, false);
    }
};

// Equal values are dropped for trait, level and category level but not for potential. Narrow
// fields are cut before they are stored and told: 0x105 becomes 5 in 8 bits, and 0x10015 becomes
// 0x15, that is 21, in 16 bits. Cell is the exception: it is told with the 8-bit kind yet keeps
// 300 whole.
TEST_F(GeneralAttributeTest, FixedFieldsTakeTheValueAndTellItWithTheirKind) {
    struct Case {
        const char* name;
        std::shared_ptr<msg::UpdateGeneralAttributeResponse> update;
        std::vector<Heard> heard;
    } cases[] = {
        {"equal trait is quiet", Attr32(1, 8, 4), {}},
        {"equal level is quiet", Attr32(1, 23, 20), {}},
        {"equal category level is quiet", Attr32(1, 45, 2), {}},
        {"equal potential is still told",
         Attr32(1, 7, 9),
         {{1, 7, int32_t{9}, int32_t{9}, VT::I32}}},
        {"category level", Attr32(1, 45, 3), {{1, 45, int32_t{3}, int32_t{2}, VT::I32}}},
        {"cell is told as 8-bit", Attr32(1, 27, 300), {{1, 27, int32_t{300}, int32_t{6}, VT::I8}}},
        {"specialty type narrows",
         Attr32(1, 503, 0x105),
         {{1, 503, int32_t{5}, int32_t{3}, VT::I8}}},
        {"level narrows to 16 bits",
         Attr32(1, 23, 0x10015),
         {{1, 23, int32_t{0x15}, int32_t{20}, VT::I16}}},
        {"name",
         AttrText(1, 22, "Wu"),
         {{1, 22, std::string("Wu"), std::string("general 1"), VT::String}}},
        {"fight power",
         Attr64(1, 31, int64_t{5} << 33),
         {{1, 31, int64_t{5} << 33, int64_t{0}, VT::I64}}},
        {"unknown general", Attr32(77, 7, 1), {}},
    };
    // The cases share one general and run in order, so "equal level is quiet" must stay ahead of
    // the case that changes the level from 20.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec_.heard.clear();
        Push(*c.update);
        EXPECT_EQ(rec_.heard, c.heard);
    }
    // The notices alone don't show what was stored, so the record is read back: level 21 after the
    // cut, cell 300 uncut.
    const auto& r = *mgr_.GetGeneralResponse(1);
    EXPECT_EQ(r.get_Level(), 0x15);
    EXPECT_EQ(r.get_Cell(), 300);
    EXPECT_EQ(r.get_General_fighting_capacity_long(), int64_t{5} << 33);
    // The fight power is a fixed field of the record, but the lookup by attribute id has to find
    // it too.
    EXPECT_EQ(mgr_.GetAttributeI64(1, 31), int64_t{5} << 33);
}

TEST_F(GeneralAttributeTest, LevelMovesTheSlotsPushesTheDifferenceAndRaisesTheLevelEvent) {
    // The slot is taken before the push and read after it, so the level must reach the existing
    // slot object; building new slots would leave this one at its old level.
    auto* slot = mgr_.Get(1)->Weapons()[0].get();
    Push(*Attr32(1, 23, 25));
    EXPECT_EQ(slot->GeneralLevel(), 25);
    // Read as attribute 23, from 20 to 25, for general 1.
    EXPECT_EQ(diffs_->pushed, (std::vector<Diffs::Pushed>{{23, 20, 25, 1}}));
    EXPECT_EQ(EventIds(), std::vector<int32_t>{GameEventConst::UPDATE_GENERAL_LEVEL});
    Push(*Attr64(1, 25, 500));
    EXPECT_EQ(EventIds().size(), 2u) << "experience updates raise the level event too";
    Push(*Attr32(1, 28, 4));
    // Attribute 28 was never set on the general, so its difference starts from 0.
    EXPECT_EQ(diffs_->pushed.back(), (Diffs::Pushed{28, 0, 4, 1}));
}

// General 1 starts with one entry, and the cases build on each other: id 4 makes two, both updates
// of id 5 change the entry in place, and 9999 and the valueless id 6 bring the list to four.
// General 2 has no list, and an update doesn't create one.
TEST_F(GeneralAttributeTest, ExtraAttributesReplaceOneSlotOrAreAppended) {
    struct Case {
        const char* name;
        int32_t general;
        std::shared_ptr<msg::UpdateGeneralAttributeResponse> update;
        std::vector<Heard> heard;
        size_t listSize;
    } cases[] = {
        {"an empty list drops the update", 2, Attr32(2, 4, 10), {}, 0},
        {"a missing id is appended from 0",
         1,
         Attr32(1, 4, 10),
         {{1, 4, int32_t{10}, int32_t{0}, VT::I32}},
         2},
        {"a held id takes the new value",
         1,
         Attr32(1, 5, 90),
         {{1, 5, int32_t{90}, int32_t{70}, VT::I32}},
         2},
        {"a 64-bit slot",
         1,
         Attr64(1, 5, int64_t{1} << 40),
         {{1, 5, int64_t{1} << 40, int64_t{0}, VT::I64}},
         2},
        {"an id outside the enumeration is told as 0",
         1,
         Attr32(1, 9999, 3),
         {{1, 0, int32_t{3}, int32_t{0}, VT::I32}},
         3},
        {"no slot at all is appended quietly",
         1,
         std::make_shared<msg::UpdateGeneralAttributeResponse>(1, 6),
         {},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec_.heard.clear();
        Push(*c.update);
        EXPECT_EQ(rec_.heard, c.heard);
        // General 2's list stays null, hence the check before its size is taken.
        const auto& list = mgr_.GetGeneralResponse(c.general)->get_AttributeList();
        EXPECT_EQ(list ? list->size() : 0u, c.listSize);
    }
    // An entry has a 32-bit and a 64-bit slot that are updated apart. That is why the 64-bit
    // update of id 5 reports 0 as its old value and not 90, and why both values can be read
    // afterwards.
    EXPECT_EQ(mgr_.GetAttributeI32(1, 5), 90) << "one slot replaced, the 32-bit one stays";
    EXPECT_EQ(mgr_.GetAttributeI64(1, 5), int64_t{1} << 40);
    EXPECT_EQ(diffs_->pushed,
              (std::vector<Diffs::Pushed>{{5, 70, 90, 1}, {5, 0, int64_t{1} << 40, 1}}))
        << "held values push differences; appended ones and id 0 do not";
}

// Keeps the texts of error messages only, so other log output can't disturb the count.
struct Errors final : IXLogger {
    bool HandleMessage(XLogger::Message m) override {
        if (m.type == LogLevel::Error) texts.push_back(m.text);
        return true;
    }
    std::vector<std::string> texts;
};

TEST_F(GeneralAttributeTest, AnUnknownIdIsLogged) {
    auto errors = std::make_shared<Errors>();
    XLogger::Regist(errors);
    EXPECT_EQ(GeneralMgr::GetAttributeType(9999), GeneralAttribute::unknow);
    // A known id must log nothing; together with the unknown one above it leaves exactly one
    // error.
    EXPECT_EQ(GeneralMgr::GetAttributeType(602), GeneralAttribute::generalSoulProgress);
    // Taken out before the ASSERT below, which ends the test at once on failure and would
    // otherwise leave the logger registered.
    XLogger::Unregist(errors);
    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_NE(errors->texts[0].find("GetGeneralAttributeType not found property [9999] "),
              std::string::npos);
}

TEST_F(GeneralAttributeTest, ListPushesApplyEveryEntryInOrder) {
    msg::UpdateGeneralAttributeListResponse list;
    list.set_AttrList(ListOf<msg::UpdateGeneralAttributeResponse>(
        {Attr32(1, 7, 11), Attr32(2, 7, 12), Attr32(1, 42, 5)}));
    auto decoded = feed::Decode(102, list);
    ASSERT_TRUE(decoded);
    // Each entry goes through the same call as a single push. The entries alternate between
    // generals 1 and 2, so the order of the notices shows that they aren't grouped by general.
    for (const auto& u : *decoded->get_AttrList()) mgr_.UpdateAttribute(*u);
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{7, 7, 42}));
    EXPECT_EQ(mgr_.GetAttributeI32(2, 7), 12);
}

// Expects three notices from five values. Experience comes first as attribute 25, then the entries
// in the order they were inserted, 23 before 5. The -5 entry is merged into id 5, and -9 gives no
// notice, as the small map has no 9.
TEST_F(GeneralAttributeTest, PropertyPushesTellExperienceThenTheFoldedMaps) {
    msg::UpdateGeneralPropertyResponse p;
    p.set_General_id(1);
    // Here experience raises no level event, unlike a single push of attribute 25; the one event
    // expected below belongs to id 23.
    p.set_Exp(777);
    auto small = std::make_shared<OrderedMap<int8_t, int32_t>>();
    small->insert_or_assign(23, 21);
    // This 1 is never told: the 64-bit value under -5 takes its place.
    small->insert_or_assign(5, 1);
    p.set_AttributeMap(small);
    auto wide = std::make_shared<OrderedMap<int8_t, int64_t>>();
    wide->insert_or_assign(-5, int64_t{3} << 36);
    wide->insert_or_assign(-9, 4);
    p.set_AttributeMap_long(wide);
    msg::UpdateGeneralPropertyListResponse all;
    all.set_GeneralList(ListOf<msg::UpdateGeneralPropertyResponse>(
        {std::make_shared<msg::UpdateGeneralPropertyResponse>(p)}));
    auto decoded = feed::Decode(109, all);
    ASSERT_TRUE(decoded);
    for (const auto& one : *decoded->get_GeneralList()) mgr_.UpdateAttribute(*one);

    ASSERT_EQ(rec_.heard.size(), 3u);
    EXPECT_EQ(rec_.heard[0], (Heard{1, 25, int64_t{777}, int64_t{100}, VT::I64}));
    EXPECT_EQ(rec_.heard[1], (Heard{1, 23, int32_t{21}, int32_t{20}, VT::I16}));
    EXPECT_EQ(rec_.heard[2], (Heard{1, 5, int64_t{3} << 36, int64_t{0}, VT::I64}))
        << "a negative key carries its positive id's 64-bit value";
    EXPECT_EQ(EventIds(), std::vector<int32_t>{GameEventConst::UPDATE_GENERAL_LEVEL})
        << "one level event, for the level entry";
    // The last slot is checked here and the first in the level test, so the level has to reach
    // more than one slot.
    EXPECT_EQ(mgr_.Get(1)->Weapons()[3]->GeneralLevel(), 21);
}

// Covers both forms of the folding. The list form groups by general in order of first appearance
// and gives each id once; the map form works on the two maps of a single general and hands over
// each result through a callback.
TEST(GeneralAttributeFoldTest, NegatedIdsFoldIntoTheirPositiveEntryOncePerGeneral) {
    auto neg = Attr64(1, -31, int64_t{9} << 40);
    // General 1 has id 31 twice and its negated twin between them: the three become one record
    // with the twin's 64-bit value, and the later 6 doesn't displace it. General 2's -4 has no
    // twin and still comes out, as id 4.
    std::vector<GeneralUpdatePtr> in{Attr32(1, 31, 5), Attr32(2, -4, 1), neg,
                                     Attr32(1, 31, 6), Attr32(2, 8, 2),  Attr32(1, 7, 3)};
    auto out = PlayerData::GeneralI32ToI64(in);
    std::vector<std::pair<int32_t, int32_t>> ids;
    for (auto& r : out) ids.emplace_back(r->get_General_id(), r->get_Attribute_id());
    EXPECT_EQ(ids, (std::vector<std::pair<int32_t, int32_t>>{{1, 31}, {1, 7}, {2, 4}, {2, 8}}));
    EXPECT_EQ(out[0]->get_Attribute_value_long(), int64_t{9} << 40);
    // The merged record carries the 64-bit slot alone, so a receiver that goes by the set slots
    // doesn't also apply the old 5.
    EXPECT_FALSE(out[0]->__isset.attribute_value);

    std::vector<std::pair<int32_t, int64_t>> folded;
    std::vector<bool> isWide;
    OrderedMap<int8_t, int32_t> small{{3, 30}, {4, 40}};
    // Id 3 is in both maps and the 64-bit 31 wins over 30. The -4 entry replaces the 40 of id 4.
    // Id 6 is only in this map and is handed on in the 32-bit slot. -128 has no positive
    // counterpart in 8 bits and yields nothing.
    OrderedMap<int8_t, int64_t> big{{-4, int64_t{1} << 33}, {3, 31}, {6, 60}, {-128, 1}};
    PlayerData::GeneralI32ToI64(1, &small, &big, [&](const GeneralUpdatePtr& r) {
        // The slot is noted apart from the value, because 60 would look the same in either one.
        isWide.push_back(r->__isset.attribute_value_long);
        folded.emplace_back(r->get_Attribute_id(), r->__isset.attribute_value_long
                                                       ? r->get_Attribute_value_long()
                                                       : r->get_Attribute_value());
    });
    EXPECT_EQ(folded,
              (std::vector<std::pair<int32_t, int64_t>>{{3, 31}, {4, int64_t{1} << 33}, {6, 60}}));
    EXPECT_EQ(isWide, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace qx::generaltest
