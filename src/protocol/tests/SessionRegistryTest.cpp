#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ProtocolRegistry.h"
#include "protocol/tests/RecordFill.h"
#include "thrift/Protocol.h"
#include "thrift/RecordInfo.h"

// Every session, player and social record: in the registry under its full name with its role
// and type id, and, filled through every field of its declared types, read and written back to
// the same bytes.

namespace {

using qx::protocol_test::RecordRow;

const std::vector<RecordRow> kSessionRecords = {
    {"ServerRequest", "request", 4},
    {"ServerListResponse", "response", 3},
    {"ServerResponse", "response", 2},
    {"ServerRole", "element", -1},
    {"AccountResponse", "response", 4},
    {"LoginRequest", "request", 5},
    {"LoginResponse", "response", 5},
    {"EnterGameRequest", "request", 6},
    {"QX8_EnterGameResponse", "response", 306},
    {"ExitGameRequest", "request", 9},
    {"QX8_SignOutResponse", "response", 412},
    {"SignOutInfo", "element", -1},
    {"ExitGameResponse", "response", -1},
    {"QX8_RefeshGameResponse", "response", -1},
    {"ClientUpdateResponse", "response", -1},
    {"QX8_PlayerResponse", "element", -1},
    {"UpdatePlayerAttributeResponse", "response", 37},
    {"UpdatePLayerAttributeListResponse", "response", 38},
    {"QX8_PlayerUpdateRequest", "request", 176},
    {"QX8_playerUpdateNotifyResponse", "response", 342},
    {"QX8_playerUpdateNotify", "element", -1},
    {"QX8_playerUpdateNotifyRequest", "request", 180},
    {"QX8_PlayerPrestigeRequest", "request", 181},
    {"QX8_PlayerPrestigeResponse", "response", 343},
    {"QX8_PlayerSkillResponse", "response", -1},
    {"QX8_PlayerCharacterAllResponse", "response", -1},
    {"QX8_PlayerCharacterRequest", "request", -1},
    {"CDTimeRequest", "request", 28},
    {"CDTimeResponse", "response", 31},
    {"CDTimeListResponse", "response", 33},
    {"QX8_PlayerBagRequest", "request", 12},
    {"QX8_PlayerBagResponse", "response", 307},
    {"QX8_PlayerBagItemUpdateResponse", "response", 310},
    {"QX8_PlayerBagUpdateResponse", "response", 404},
    {"PlayerBagRequest", "request", -1},
    {"QX8_PlayerRealRequest", "request", 243},
    {"QX8_PlayerRealResponse", "response", 409},
    {"ActivationCodesRequest", "request", 85},
    {"DataCollectionRequest", "request", 57},
    {"DownloadRequest", "request", 130},
    {"DownloadResponse", "response", -1},
    {"ServiceProblemRequest", "request", 56},
    {"ServiceProblemListResponse", "response", 56},
    {"ServiceProblemResponse", "element", -1},
    {"QX8_clientBizResponse", "response", -1},
    {"QX8_PlayerMarchRequest", "request", 214},
    {"QX8_PlayerMarchResponse", "response", 572},
    {"WarningResponse", "response", 27},
    {"ConfirmmationResponse", "response", 35},
    {"ConfirmmationRequest", "request", 27},
    {"UIHintResponse", "response", 75},
    {"UIHintListResponse", "response", 111},
    {"PlayerUpgradeHintListResponse", "response", 254},
    {"UpdateHintResponse", "element", -1},
    {"UpdateHintListResponse", "response", 237},
    {"SystemAnnouncesResponse", "response", 137},
    {"PushRequest", "request", 131},
    {"PushResponse", "element", -1},
    {"PushListResponse", "response", -1},
    {"IconResponse", "response", 136},
    {"IconListResponse", "response", 135},
    {"ShortMsgRequest", "request", 49},
    {"ShortMsgResponse", "element", -1},
    {"ShortMsgListResponse", "response", 149},
    {"OprationRequest", "request", 48},
    {"OprationNotifyRequest", "request", 195},
    {"OprationNotifyResponse", "element", -1},
    {"OprationNotifyListResponse", "response", 125},
    {"OprationIdListResponse", "response", 258},
    {"VersionConfigNoticeResponse", "response", 271},
    {"FunctionStrongRequest", "request", 145},
    {"FunctionStrongAllResponse", "response", -1},
    {"FunctionStrongListResponse", "element", -1},
    {"FunctionStrongResponse", "element", -1},
    {"QuestRequest", "request", 38},
    {"QuestResponse", "response", 57},
    {"QuestListResponse", "response", 59},
    {"QuestProgressResponse", "response", 58},
    {"QuestNotifyResponse", "response", -1},
    {"ChatRequest", "request", 63},
    {"ChatResponse", "response", 130},
    {"ChatAllResponse", "response", 131},
    {"FriendsRequest", "request", 73},
    {"FriendResponse", "response", 153},
    {"MyFriendsResponse", "response", 154},
    {"QueryPlayerDetailRequest", "request", 72},
    {"QueryPlayerDetailResponse", "response", 569},
    {"QX8_OpenPlatformRequest", "request", 238},
    {"QX8_OpenPlatformResponse", "response", 403},
    {"OpenPlatform", "element", -1},
    {"QX8_QQHallRequest", "request", 245},
    {"QX8_QQHallResponse", "response", -1},
    {"QX8_QQHallbutton", "element", -1},
    {"QX8_QQHall", "element", -1},
    {"QX8_PlayerBigFunRequest", "request", 244},
    {"QX8_PlayerBigFunResponse", "response", -1},
    {"BigFunLeftResource", "element", -1},
    {"BigFunRightResource", "element", -1},
    {"QX8_PlayerYYWeChatRequest", "request", -1},
    {"QX8_PlayerYYWeChatResponse", "response", -1},
    {"PlayerCityRequest", "request", 24},
    {"PlayerCityResponse", "response", 24},
    {"ConstructResponse", "element", -1},
    {"QX8_PlayerCityNewRequest", "request", -1},
    {"QX8_PlayerCityNewAllResponse", "response", -1},
    {"QX8_PlayerCityNewRankingResponse", "element", -1},
    {"QX8_PlayerCityNewFightResponse", "element", -1},
    {"QX8_PlayerCityNewMsgResponse", "element", -1},
    {"QX8_PlayerCityNewStealResponse", "element", -1},
    {"QX8_PlayerCityNewStealUserResponse", "element", -1},
    {"QX8_PlayerCityTurnplateResponse", "element", -1},
    {"QX8_PlayerCityTurnplateInfoResponse", "element", -1},
};

TEST(SessionRegistry, EveryRecordIsFoundByFullNameWithItsRoleAndType) {
    qx::protocol_test::CheckRegistered(kSessionRecords);
    EXPECT_EQ(kSessionRecords.size(), 112u);
}

TEST(SessionRecords, EveryFieldOfEveryRecordSurvivesReadAndWrite) {
    qx::protocol_test::CheckRoundTrips(kSessionRecords);
    qx::protocol_test::CheckRequiredFieldsNamed(kSessionRecords);
}

}  // namespace
