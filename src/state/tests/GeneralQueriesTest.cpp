// The read side of the general mirror: getters by attribute id, the filtered lists, the standard
// order, the screen of one general and the translation of updates into a record.
#include "GeneralFixture.h"

namespace qx::generaltest {
namespace {

using A = GeneralAttribute;

// Checks how generals are read back: single attributes by id, lists filtered by state and type,
// the sorting rule and the choice of screen, and also how a record is built out of attribute
// updates. Getters come in two forms. The static ones take a record and see only what it holds,
// while those on the store take a general's id and may answer from what the store tracks itself,
// so the two can differ for one attribute.
class GeneralQueriesTest : public GeneralTest {
  protected:
    static std::vector<int32_t> Ids(const GeneralMgr::RecordList& list) {
        std::vector<int32_t> out;
        for (auto& r : list) out.push_back(r->get_General_id());
        return out;
    }
    // Sets the four values the order compares, so that a test row can vary one and hold the others
    // equal.
    static std::shared_ptr<msg::QX8_GeneralResponse> Ranked(int32_t id, int64_t power,
                                                            int32_t potential, int32_t trait,
                                                            int16_t level) {
        auto g = General(id, level);
        g->set_General_fighting_capacity_long(power);
        g->set_Potential(potential);
        g->set_Trait(trait);
        return g;
    }
};

TEST_F(GeneralQueriesTest, GettersReadFixedFieldsThenTheExtraList) {
    auto g = General(1, 33);
    g->set_Sex(-2);
    // Too large for 32 bits, as are the power values used elsewhere, so a getter that narrowed it
    // would show.
    g->set_Exp(int64_t{7} << 34);
    g->set_Specialty("archer");
    // Id 4 gets two entries, this one with text only and a later one with the number 900, to show
    // which entry each getter picks.
    auto textOnly = AttrText(1, 4, "hp as text");
    g->set_AttributeList(ListOf<msg::UpdateGeneralAttributeResponse>(
        {textOnly, Attr32(1, 4, 900), Attr32(1, 602, 5), Attr64(1, 74, int64_t{1} << 40)}));
    // The copied record would share its attribute list with g, and the store folds double entries
    // in the list it holds. A list of its own for the copy leaves g with both entries of id 4 for
    // the reads below.
    auto raw = std::make_shared<msg::QX8_GeneralResponse>(*g);
    raw->set_AttributeList(ListOf(*g->get_AttributeList()));
    Load({raw});
    const auto& r = *mgr_.GetGeneralResponse(1);

    EXPECT_EQ(GeneralMgr::GetAttributeI32(r, 23), 33);
    EXPECT_EQ(GeneralMgr::GetAttributeI32(r, 520), -2) << "widening keeps the sign";
    EXPECT_EQ(GeneralMgr::GetAttributeI32(r, 522), 1);
    EXPECT_EQ(r.get_AttributeList()->size(), 3u) << "the mirror keeps one entry per id";
    // A record read as it came, before the mirror folds it.
    EXPECT_EQ(GeneralMgr::GetAttributeI32(*g, 4), 900)
        << "entries without the slot are passed over";
    EXPECT_EQ(GeneralMgr::GetAttribute(*g, 4), GeneralAttributeValue(std::string("hp as text")))
        << "the first entry of the id decides";
    // The general getter keeps a field's own width, here 16, 8 and 64 bits, where the I32 getter
    // widens. Attributes with no value give the empty alternative.
    EXPECT_EQ(GeneralMgr::GetAttribute(r, 23), GeneralAttributeValue(int16_t{33}));
    EXPECT_EQ(GeneralMgr::GetAttribute(r, 520), GeneralAttributeValue(int8_t{-2}));
    EXPECT_EQ(GeneralMgr::GetAttribute(r, 25), GeneralAttributeValue(int64_t{7} << 34));
    EXPECT_EQ(GeneralMgr::GetAttributeI64(r, 25), int64_t{7} << 34);
    EXPECT_EQ(GeneralMgr::GetAttributeI64(r, 74), int64_t{1} << 40);
    EXPECT_EQ(GeneralMgr::GetAttributeString(r, 502), "archer");
    EXPECT_EQ(GeneralMgr::GetAttributeString(r, 29), std::nullopt);
    EXPECT_FALSE(GeneralMgr::GetAttributeI32List(r, 4));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(GeneralMgr::GetAttribute(r, 509)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(GeneralMgr::GetAttribute(r, 88)));

    // 602 by id is the mirror's own progress, by record the extra list's.
    EXPECT_EQ(GeneralMgr::GetAttributeI32(r, 602), 5);
    // This general has no souls to collect, so the tracked progress is 0 although its list says 5.
    EXPECT_EQ(mgr_.GetAttributeI32(1, 602), 0);
    EXPECT_EQ(mgr_.GetAttribute(1, 602), GeneralAttributeValue(int32_t{0}));
    EXPECT_EQ(mgr_.GetAttributeI32(2, 23), 0) << "a general the store lacks gives empties";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(mgr_.GetAttribute(2, 23)));
    EXPECT_FALSE(mgr_.GetAttributeString(2, 22));
    EXPECT_FALSE(mgr_.IsVisiable(1)) << "no id 43 in the extra list";
    Push(*Attr32(1, 43, 1));
    EXPECT_TRUE(mgr_.IsVisiable(1));
}

TEST_F(GeneralQueriesTest, ListsFilterByStateAndTypeInStoredOrder) {
    auto heir = General(5);
    heir->set_GeneralType(1);
    // General 1 is in state 1, not recruited, and 5 is an heir. The default list therefore leaves
    // out both, while AllGenerals leaves out only the heir.
    Load({General(3), General(1, 1, 1), heir, General(4)});
    Send(*General(2));
    EXPECT_EQ(Ids(mgr_.GetGenerals()), (std::vector<int32_t>{3, 4, 2}));
    EXPECT_EQ(Ids(mgr_.AllGenerals()), (std::vector<int32_t>{3, 1, 4, 2}));
    EXPECT_EQ(Ids(mgr_.GetGenerals(1)), std::vector<int32_t>{5});
    EXPECT_EQ(Ids(mgr_.GetGenerals(0x101)), std::vector<int32_t>{5})
        << "the type narrows to 8 bits";
    // GetGeneralItems does not narrow the type: 0x101 matches nothing here, though GetGenerals
    // cuts it to 1 and finds the heir.
    EXPECT_EQ(mgr_.GetGeneralItems(1).size(), 1u);
    EXPECT_TRUE(mgr_.GetGeneralItems(0x101).empty());
    EXPECT_TRUE(mgr_.IsRecurite(3));
    EXPECT_FALSE(mgr_.IsRecurite(1));
    EXPECT_TRUE(mgr_.IsGeneral(1));
    // A record that says nothing of its state is not taken for a recruited general.
    auto unstated = General(6);
    unstated->__isset.state = false;
    Send(*unstated);
    ASSERT_TRUE(mgr_.IsGeneral(6));
    EXPECT_FALSE(mgr_.IsRecurite(6));
    EXPECT_EQ(mgr_.GetGeneralType(5), 1);
    EXPECT_EQ(mgr_.GetGeneralType(99), 0);
}

TEST_F(GeneralQueriesTest, TheOrderRanksPowerPotentialQualityAndLevel) {
    // A result of 1 puts b first and -1 puts a first. The quality row gives b the higher level, 9
    // against 1, to show that a later criterion does not override an earlier one.
    struct Case {
        const char* name;
        std::shared_ptr<msg::QX8_GeneralResponse> a, b;
        bool cell;
        int32_t expected;
    } cases[] = {
        {"more power first", Ranked(1, 10, 0, 0, 1), Ranked(2, 20, 9, 9, 9), false, 1},
        {"then potential", Ranked(1, 10, 8, 0, 1), Ranked(2, 10, 10, 0, 1), false, 1},
        {"then quality", Ranked(1, 10, 8, 5, 1), Ranked(2, 10, 8, 4, 9), false, -1},
        {"then level", Ranked(1, 10, 8, 5, 3), Ranked(2, 10, 8, 5, 2), false, -1},
        {"a tie", Ranked(1, 10, 8, 5, 3), Ranked(2, 10, 8, 5, 3), false, 0},
        {"formation members first", Ranked(1, 10, 8, 0, 1), Ranked(2, 10, 10, 0, 1), true, -1},
    };
    // Set for every row, but it counts only where cell is true. In the last row general 1 wins
    // with potential 8 against 10.
    formations_->pve = {1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GeneralMgr::Sort(*c.a, *c.b, c.cell), c.expected);
        // Swapping the pair must flip the sign; without that, sorting with this comparison would
        // have no consistent result.
        EXPECT_EQ(GeneralMgr::Sort(*c.b, *c.a, c.cell), -c.expected);
    }
}

TEST_F(GeneralQueriesTest, OpeningAGeneralChoosesTheScreenByState) {
    formations_->pve = {3};
    Load({Ranked(1, 50, 0, 0, 1), Ranked(2, 10, 0, 0, 1), Ranked(3, 5, 0, 0, 1), General(4, 1, 1)});
    GeneralMgr::OpenGeneralView(4);
    ASSERT_EQ(screens_->notOwned.size(), 1u);
    EXPECT_EQ(screens_->notOwned[0]->get_General_id(), 4);
    GeneralMgr::OpenGeneralView(2);
    ASSERT_EQ(screens_->information.size(), 1u);
    EXPECT_EQ(screens_->information[0].clicked->get_General_id(), 2);
    // General 3 leads through the formation despite its power of 5, then 50 comes before 10.
    // General 4 is missing because it is not recruited.
    EXPECT_EQ(Ids(screens_->information[0].ordered), (std::vector<int32_t>{3, 1, 2}));
    GeneralMgr::OpenGeneralView(99);
    // An unknown id opens nothing, so the total stays at the two screens opened before.
    EXPECT_EQ(screens_->notOwned.size() + screens_->information.size(), 2u);
}

TEST_F(GeneralQueriesTest, TranslateBuildsARecordFromUpdates) {
    // Updates are applied in the order given, so the second 23 replaces 40 with 41. Ids 4 and 9999
    // have no field of their own in the record and are dropped, not collected in its attribute
    // list.
    auto r = GeneralMgr::Translate(
        8, {Attr32(8, 23, 40), Attr64(8, 31, int64_t{3} << 40), AttrText(8, 505, "north"),
            Attr32(8, 521, 3), Attr32(8, 4, 100), Attr32(8, 23, 41), Attr32(8, 9999, 1)});
    EXPECT_EQ(r->get_General_id(), 8);
    EXPECT_EQ(r->get_Level(), 41) << "a later update of a field wins";
    EXPECT_TRUE(r->__isset.level);
    EXPECT_EQ(r->get_General_fighting_capacity_long(), int64_t{3} << 40);
    EXPECT_EQ(r->get_Find(), "north");
    EXPECT_EQ(r->get_Clan(), 3);
    EXPECT_FALSE(r->get_AttributeList()) << "ids without a field are skipped";
    // Only fields named by an update are marked as present, so an untouched one stays
    // distinguishable from one set to 0.
    EXPECT_FALSE(r->__isset.potential);
}

}  // namespace
}  // namespace qx::generaltest
