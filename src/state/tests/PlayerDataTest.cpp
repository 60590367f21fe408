// Attribute values out of record lists and the merges of 32-bit and 64-bit forms.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "ResponseFeed.h"
#include "protocol/UpdateGeneralAttributeListResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "state/player/PlayerData.h"

namespace qx {
namespace {

using namespace state::test;

using GeneralRecord = PlayerData::GeneralRecord;

// Sets a value, and with it its isset flag, only where one is passed. The merges choose by these
// flags, so an absent value and a 0 are different inputs.
GeneralRecord G(int32_t general, int16_t id, std::optional<int32_t> v32,
                std::optional<int64_t> v64 = std::nullopt) {
    auto r = std::make_shared<msg::UpdateGeneralAttributeResponse>();
    r->set_General_id(general);
    r->set_Attribute_id(id);
    if (v32) r->set_Attribute_value(*v32);
    if (v64) r->set_Attribute_value_long(*v64);
    return r;
}

// A player list as the drain hands over a list push.
PlayerData::PlayerList Decoded(PlayerData::PlayerList records) {
    // Sends the records through an encoded list push, so the flags are those a real decode leaves.
    // A failed decode gives an empty list, which is why the first test checks the size before it
    // indexes.
    feed::UseContentResponseTypes();
    msg::UpdatePLayerAttributeListResponse list;
    list.set_AttrList(std::make_shared<PlayerData::PlayerList>(std::move(records)));
    auto decoded = feed::Decode(38, list);
    return decoded && decoded->get_AttrList() ? *decoded->get_AttrList() : PlayerData::PlayerList{};
}

TEST(PlayerDataTest, TypedReadsMergeTheNegatedCarrierFirst) {
    // Attribute 8 comes twice: as 5 in 32 bits, and under the negated id -8 as 2^33, which 32 bits
    // cannot hold. The record under -8 carries the wide value for 8.
    auto list = Decoded({I32(8, 5), I64(-8, int64_t{1} << 33), Text(156, "Ada"), I32(3, 40)});
    ASSERT_EQ(list.size(), 4u);
    // This read changes the list: it moves the wide value into the record for 8 and clears the
    // 32-bit flag. The checks after it depend on that order, and the 32-bit read then finds
    // nothing and returns 0.
    EXPECT_EQ(PlayerData::GetAttributeValue<int64_t>(list, 8), int64_t{1} << 33);
    EXPECT_FALSE(list[0]->__isset.attribute_value) << "only the 64-bit flag stays";
    EXPECT_TRUE(list[0]->__isset.attribute_value_long);
    EXPECT_EQ(PlayerData::GetAttributeValue<int32_t>(list, 8), 0) << "now a 64-bit value";
    EXPECT_EQ(PlayerData::GetAttributeValue<int32_t>(list, 3), 40);
    EXPECT_EQ(PlayerData::GetAttributeValue<int32_t>(list, 9), 0);
    EXPECT_EQ(PlayerData::GetAttributeValue<std::optional<std::string>>(list, 156), "Ada");
    EXPECT_EQ(PlayerData::GetAttributeValue<std::optional<std::string>>(list, 138), std::nullopt);
    auto zero = Decoded({I32(0, 4)});
    EXPECT_EQ(PlayerData::GetAttributeValue<int32_t>(zero, 0), 4) << "id 0 is no carrier of itself";
    // A carrier for 9 without a record for 9 is not used. The typed read gives 0, which could also
    // be a real value, while ConvertAttributeValue returns nullopt and so shows that it is
    // missing.
    auto lonely = Decoded({I64(-9, 7), I32(3, 1)});
    EXPECT_EQ(PlayerData::GetAttributeValue<int64_t>(lonely, 9), 0);
    EXPECT_EQ(PlayerData::ConvertAttributeValue(lonely, 9), std::nullopt);
}

TEST(PlayerDataTest, GeneralListsReadByTheSamePriorityWithoutMaps) {
    // Attribute 23 has just a 64-bit value and is returned with that type. For 25 the carrier's
    // 900 wins over the plain 3, although it stands earlier in the list.
    PlayerData::GeneralList list = {G(1, 23, std::nullopt, 50), G(1, -25, std::nullopt, 900),
                                    G(1, 25, 3)};
    EXPECT_EQ(PlayerData::ConvertAttributeValue(list, 23), AttributeValue(int64_t{50}));
    EXPECT_EQ(PlayerData::GetAttributeValue<int64_t>(list, 25), 900);
}

TEST(PlayerDataTest, ConvertValueCallsEveryFlaggedSlotInOrderForKnownIdsOnly) {
    // One record with two flagged values leads to two calls, the text before the number. Attribute
    // 600 is not a known id and is passed over, even though it has a value.
    auto both = Text(156, "Ada");
    both->set_Attribute_value(3);
    auto list = Decoded({both, I32(600, 1), I64(8, 9)});
    std::vector<std::string> calls;
    PlayerData::GetAttributeValue(
        list,
        [&](int32_t id, const std::optional<std::string>& s) {
            calls.push_back("s" + std::to_string(id) + s.value_or("?"));
        },
        [&](int32_t id, int32_t v) {
            calls.push_back("i" + std::to_string(id) + ":" + std::to_string(v));
        },
        [&](int32_t id, int64_t v) {
            calls.push_back("l" + std::to_string(id) + ":" + std::to_string(v));
        },
        nullptr, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"s156Ada", "i156:3", "l8:9"}));
}

TEST(PlayerDataTest, GeneralMapsMergeIntoRecordsMarkedByWidth) {
    using I32Dict = PlayerData::I32Dict;
    using I64Dict = PlayerData::I64Dict;
    struct Case {
        const char* what;
        I32Dict oldDict;
        I64Dict newDict;
        // id, value, whether 64-bit
        std::vector<std::tuple<int, int64_t, bool>> records;
    };
    // The width mark depends on the old map. Id 4 with value 9 is new and is reported in 32 bits;
    // with an old entry of 1, its new value 7 is reported in 64 bits. A negated id counts only
    // with its positive partner in the old map, so -6 and -128 vanish beside an old entry for 1.
    const Case cases[] = {
        {"negated id overrides",
         {{3, 10}},
         {{-3, int64_t{1} << 33}},
         {{3, int64_t{1} << 33, true}}},
        {"new id stays 32-bit", {}, {{4, 9}}, {{4, 9, false}}},
        {"replaced id becomes 64-bit", {{4, 1}, {5, 2}}, {{4, 7}}, {{4, 7, true}, {5, 2, false}}},
        {"negated id without partner is dropped", {{1, 1}}, {{-6, 8}, {-128, 3}}, {{1, 1, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int, int64_t, bool>> got;
        PlayerData::GeneralI32ToI64(77, &c.oldDict, &c.newDict, [&](const GeneralRecord& r) {
            EXPECT_EQ(r->get_General_id(), 77);
            // The flag decides which value to read, since the other getter would not hold the
            // merged number.
            const bool wide = r->__isset.attribute_value_long;
            got.emplace_back(r->get_Attribute_id(),
                             wide ? r->get_Attribute_value_long() : r->get_Attribute_value(), wide);
        });
        EXPECT_EQ(got, c.records);
        std::shared_ptr<I64Dict> combined;
        // The overload that fills one map must agree with the records on ids and values. It has no
        // width mark, as its values are all 64-bit.
        PlayerData::GeneralI32ToI64(&c.oldDict, &c.newDict, combined);
        ASSERT_TRUE(combined);
        EXPECT_EQ(combined->size(), c.records.size());
        for (const auto& [id, v, wide] : c.records) EXPECT_EQ(combined->at(id), v);
    }
    int calls = 0;
    // Two null maps are accepted and produce no records.
    PlayerData::GeneralI32ToI64(1, nullptr, nullptr, [&](const GeneralRecord&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(PlayerDataTest, TheRecordListMergeGroupsByGeneralAndFoldsCarriers) {
    feed::UseContentResponseTypes();
    msg::UpdateGeneralAttributeListResponse push;
    // The generals are mixed on purpose. For general 1, attribute 5 arrives as 1, as 9 through -5
    // and as 8 again; one record with the wide 9 remains, so the later plain 8 does not displace
    // it. The smallest 16-bit id has no positive form, as 32768 does not fit, and its record is
    // dropped.
    push.set_AttrList(std::make_shared<PlayerData::GeneralList>(PlayerData::GeneralList{
        G(1, 5, 1), G(2, -7, std::nullopt, 4), G(1, -5, std::nullopt, 9), G(2, 5, 2), G(1, 5, 8),
        G(1, static_cast<int16_t>(INT16_MIN), std::nullopt, 1)}));
    auto decoded = feed::Decode(102, push);
    ASSERT_TRUE(decoded && decoded->get_AttrList());
    PlayerData::GeneralList records = *decoded->get_AttrList();
    auto merged = PlayerData::GeneralI32ToI64(records);
    // Six records fold into three, grouped by general in order of first appearance: one for
    // general 1, then attributes 7 and 5 of general 2 in the order they arrived.
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0]->get_General_id(), 1);
    EXPECT_EQ(merged[0]->get_Attribute_id(), 5);
    EXPECT_FALSE(merged[0]->__isset.attribute_value);
    EXPECT_EQ(merged[0]->get_Attribute_value_long(), 9);
    EXPECT_EQ(merged[1]->get_General_id(), 2);
    EXPECT_EQ(merged[1]->get_Attribute_id(), 7) << "a first negated record is made positive";
    EXPECT_EQ(merged[2]->get_General_id(), 2);
    EXPECT_EQ(merged[2]->get_Attribute_value(), 2);
}

}  // namespace
}  // namespace qx
