#include <gtest/gtest.h>

#include "protocol/AwardDeleteResponse.h"
#include "protocol/QX8_2DimensionTableResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_BannerRequest.h"
#include "protocol/QX8_FindResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "protocol/QX8_MountsAllResponse.h"
#include "protocol/QX8_NobilityRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_TableButton.h"
#include "protocol/QX8_TableGift.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/tests/RecordFill.h"

namespace qx::protocol_test {
namespace {

namespace msg = com::tolvo::messages;
using thrift::BinaryProtocol;
using thrift::Deserialize;
using thrift::Serialize;

const std::vector<RecordRow>& ItemRecords() {
    static const std::vector<RecordRow> rows = {
        {"QX8_AlmightyRequest", "request", 201},
        {"QX8_AlmightyResponse", "response", 365},
        {"QX8_ArtifactMakeRequest", "request", 226},
        {"QX8_ArtifactMakeResponse", "response", 391},
        {"ArtifactBuildInfo", "element", -1},
        {"QX8_AwardResponse", "response", 308},
        {"QX8_BagResponse", "element", -1},
        {"QX8_BannerRequest", "request", 162},
        {"QX8_BannerAllResponse", "response", 323},
        {"QX8_BannerResponse", "element", -1},
        {"QX8_BannerLevelResponse", "element", -1},
        {"QX8_CustomizeGiftRequest", "request", 224},
        {"QX8_CustomizeGiftResponse", "response", 562},
        {"QX8_LoongSoulRequest", "request", 167},
        {"QX8_LoongSoulResponse", "response", 329},
        {"QX8_LoongSoulTraitResponse", "element", -1},
        {"QX8_FightDrumRequest", "request", 157},
        {"QX8_FightDrumAllResponse", "response", 318},
        {"QX8_FightDrumResponse", "element", -1},
        {"QX8_WuQiRequest", "request", 164},
        {"QX8_WuQiAllResponse", "response", 325},
        {"QX8_WuQiIndexResponse", "element", -1},
        {"QX8_WuQiIntensifyResponse", "element", -1},
        {"QX8_WuQiRefineResponse", "element", -1},
        {"QX8_WuQiResonateResponse", "element", -1},
        {"QX8_FindRequest", "request", 155},
        {"QX8_FindAllResponse", "response", 316},
        {"QX8_FindResponse", "element", -1},
        {"QX8_FirstChargeRequest", "request", 199},
        {"QX8_FirstChargeResponse", "response", 566},
        {"QX8_FundRequest", "request", 198},
        {"QX8_FundResponse", "response", 567},
        {"QX8_GiftShopRequest", "request", 194},
        {"QX8_GiftShopResponse", "response", 565},
        {"QX8_TableButton", "element", -1},
        {"QX8_TableGift", "element", -1},
        {"QX8_GroceriesShopRequest", "request", 190},
        {"QX8_GroceriesShopResponse", "response", 563},
        {"QX8_GroceriesShopInfoResponse", "element", -1},
        {"QX8_GenralAwardRequest", "request", 221},
        {"QX8_GenralAwardResponse", "response", 385},
        {"QX8_MountsRequest", "request", 163},
        {"QX8_MountsAllResponse", "response", 324},
        {"QX8_MountsResponse", "element", -1},
        {"QX8_MountsSkinResponse", "element", -1},
        {"QX8_NobilityRequest", "request", 168},
        {"QX8_NobilityAllResponse", "response", 330},
        {"QX8_NobilityResponse", "element", -1},
        {"QX8_NobilityBadgeResponse", "element", -1},
        {"QX8_OpenPackageRequest", "request", 184},
        {"QX8_OpenPackageResponse", "response", 560},
        {"QX8_PrivilegeCardResponse", "response", 564},
        {"BuyRequest", "request", 54},
        {"QX8_BuyResponse", "response", -1},
        {"QX8_2DimensionTableRequest", "request", -1},
        {"QX8_2DimensionTableResponse", "response", -1},
        {"AwardMenuRequest", "request", 52},
        {"AwardMenuListResponse", "response", -1},
        {"AwardMenuResponse", "element", -1},
        {"AwardDeleteResponse", "response", -1},
        {"QX8_RechargeGiveGeneralsRequest", "request", 213},
        {"QX8_RechargeGiveGeneralsResponse", "response", 377},
        {"QX8_RechargeVipRequest", "request", 197},
        {"QX8_RechargeVipAllResponse", "response", 422},
        {"QX8_RechargeVipResponse", "element", -1},
        {"QX8_ResourceResponse", "element", -1},
        {"QX8_ItemDetailResponse", "element", -1},
        {"QX8_WuQiBagResponse", "element", -1},
        {"QX8_WuQiDetailResponse", "element", -1},
        {"QX8_ShopRequest", "request", 171},
        {"QX8_ShopResponse", "response", 420},
        {"QX8_ShopTypeResponse", "element", -1},
        {"QX8_ShopInfoResponse", "response", 421},
        {"QX8_PlayerSoldiersTrainRequest", "request", 159},
        {"QX8_PlayerSoldiersTrainAllResponse", "response", 320},
        {"QX8_PlayerSoldiersTrainTypeResponse", "element", -1},
        {"QX8_PlayerSoldiersTrainResponse", "element", -1},
        {"QX8_PlayerSoldiersTrainAttResponse", "element", -1},
        {"QX8_ArtificeRequest", "request", 208},
        {"QX8_ArtificeResponse", "response", 372},
        {"Artifice", "element", -1},
        {"ArtificeChild", "element", -1},
        {"ArtificePart", "element", -1},
        {"AttributesAll", "element", -1},
        {"QX8_TreasureChestRequest", "request", 237},
        {"QX8_TreasureChestResponse", "response", 561},
    };
    return rows;
}

TEST(ItemRecords, EveryClassIsRegisteredAndRoundTrips) {
    CheckRegistered(ItemRecords());
    CheckRoundTrips(ItemRecords());
}

TEST(ItemRecords, MissingRequiredFieldIsNamed) { CheckRequiredFieldsNamed(ItemRecords()); }

TEST(ItemRecords, TextFormsPutASeparatorBeforeALeadingRequiredField) {
    EXPECT_EQ(msg::AwardDeleteResponse(3).ToString(), "AwardDeleteResponse(Award_type: 3)");

    msg::QX8_NobilityRequest nobility(0);
    nobility.set_Id(0);
    EXPECT_EQ(nobility.ToString(), "QX8_NobilityRequest(ReqType: 0, Id: 0)");

    msg::QX8_BagResponse stack(11, 22, 33, 4, 5, 6, 7, 8);
    EXPECT_EQ(stack.ToString().rfind("QX8_BagResponse(InstanceID: 11, ", 0), 0u)
        << stack.ToString();
    EXPECT_EQ(msg::QX8_AwardResponse().ToString().rfind("QX8_AwardResponse(RespType: 0", 0), 0u);
    EXPECT_EQ(msg::QX8_FindResponse(2).ToString().rfind("QX8_FindResponse(Type: 2", 0), 0u);

    // All optional: no separator before the first printed field.
    msg::QX8_BannerRequest banner;
    EXPECT_EQ(banner.ToString(), "QX8_BannerRequest()");
    banner.set_ReqType(1);
    banner.set_Banner_id(0);
    EXPECT_EQ(banner.ToString(), "QX8_BannerRequest(ReqType: 1, Banner_id: 0)");
}

TEST(ItemRecords, GiftTableKeysStayApartEvenWhenEqual) {
    msg::QX8_2DimensionTableResponse table;
    using Buttons = std::vector<std::shared_ptr<msg::QX8_TableButton>>;
    auto map = std::make_shared<
        std::vector<std::pair<std::shared_ptr<msg::QX8_TableButton>, std::shared_ptr<Buttons>>>>();
    for (int i = 0; i < 2; ++i) {
        auto outer = std::make_shared<msg::QX8_TableButton>(7);
        outer->set_Button_name("same");
        auto inner = std::make_shared<Buttons>();
        inner->push_back(std::make_shared<msg::QX8_TableButton>(100 + i));
        map->emplace_back(outer, inner);
    }
    table.set_Buttons_map(map);
    const std::string bytes = Serialize(table);

    msg::QX8_2DimensionTableResponse back;
    Deserialize(back, bytes.data(), bytes.size());
    ASSERT_TRUE(back.get_Buttons_map());
    ASSERT_EQ(back.get_Buttons_map()->size(), 2u);
    const auto& entries = *back.get_Buttons_map();
    EXPECT_NE(entries[0].first, entries[1].first);
    EXPECT_EQ(entries[0].first->get_Id(), 7);
    EXPECT_EQ(entries[1].first->get_Id(), 7);
    EXPECT_EQ((*entries[1].second)[0]->get_Id(), 101);
    EXPECT_FALSE(back.__isset.respType);

    // A gift with only its two required fields writes exactly those.
    msg::QX8_TableGift gift(1, 2);
    msg::QX8_TableGift giftBack;
    std::string giftBytes = Serialize(gift);
    Deserialize(giftBack, giftBytes.data(), giftBytes.size());
    EXPECT_EQ(giftBack.ToString(), "QX8_TableGift(Id: 1, Gift_templateId: 2)");
}

// A field whose wire type differs from the declared one is skipped and its flag stays clear.
template <class Record>
Record ReadWithField(int16_t id, TType type, void (*value)(apache::thrift::protocol::TProtocol&),
                     void (*rest)(apache::thrift::protocol::TProtocol&) = nullptr) {
    auto w = BinaryProtocol::Writer();
    w->writeStructBegin("x");
    if (rest) rest(*w);
    w->writeFieldBegin("f", type, id);
    value(*w);
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    std::string bytes = w->Written();
    Record r;
    Deserialize(r, bytes.data(), bytes.size());
    return r;
}

TEST(ItemRecords, CaseFieldsOfMountAndEquipmentAnswersAreI32) {
    auto asI32 = ReadWithField<msg::QX8_MountsAllResponse>(1, apache::thrift::protocol::T_I32,
                                                           [](auto& p) { p.writeI32(300); });
    EXPECT_TRUE(asI32.__isset.respType);
    EXPECT_EQ(asI32.get_RespType(), 300);
    auto asByte = ReadWithField<msg::QX8_MountsAllResponse>(1, apache::thrift::protocol::T_BYTE,
                                                            [](auto& p) { p.writeByte(3); });
    EXPECT_FALSE(asByte.__isset.respType);
    EXPECT_EQ(asByte.get_RespType(), 0);

    auto bagNewAsBool = ReadWithField<msg::QX8_BagResponse>(
        10, apache::thrift::protocol::T_BOOL, [](auto& p) { p.writeBool(true); },
        [](auto& p) {
            for (int16_t id : {1, 2, 3, 5, 6, 9}) {
                p.writeFieldBegin("n", apache::thrift::protocol::T_I32, id);
                p.writeI32(id);
                p.writeFieldEnd();
            }
            for (int16_t id : {4, 7}) {
                p.writeFieldBegin("b", apache::thrift::protocol::T_BYTE, id);
                p.writeByte(static_cast<int8_t>(id));
                p.writeFieldEnd();
            }
        });
    EXPECT_FALSE(bagNewAsBool.__isset.isNew);
    EXPECT_EQ(bagNewAsBool.get_GeneralID(), 9);

    // The obtain-guide group is an i16: an i32 in its place is skipped, so the read fails.
    try {
        ReadWithField<msg::QX8_FindResponse>(1, apache::thrift::protocol::T_I32,
                                             [](auto& p) { p.writeI32(2); });
        ADD_FAILURE() << "read succeeded";
    } catch (const apache::thrift::protocol::TProtocolException& e) {
        EXPECT_STREQ(e.what(), "required field Type not set");
    }
}

TEST(ItemRecords, UnsetAndNullOptionalFieldsAreNotWritten) {
    msg::QX8_BagResponse stack(1, 2, 3, 4, 5, 6, 7, 9);
    stack.set_ItemDetail(nullptr);
    stack.set_CombineMap(nullptr);
    stack.set_IsNew(0);
    msg::QX8_BagResponse back;
    std::string bytes = Serialize(stack);
    Deserialize(back, bytes.data(), bytes.size());
    EXPECT_FALSE(back.__isset.itemDetail);
    EXPECT_FALSE(back.__isset.combineMap);
    EXPECT_TRUE(back.__isset.isNew);
    EXPECT_FALSE(back.__isset.effectiveTime);

    msg::QX8_ItemDetailResponse detail(1, 2, std::nullopt, 3, 4, 5, 6, 7, "d");
    EXPECT_EQ(WriteFailure(detail), "required field GoodsName not set");
}

}  // namespace
}  // namespace qx::protocol_test
