struct QX8_TreasureRequest {
  1: required byte reqType;
  2: optional i32 awardId;
  3: optional bool isSkip;
  4: optional i32 questId;
} (qx.role = "request", qx.type = "192")

struct QX8_TreasureResponse {
  1: required byte respType;
  2: optional list<LatticeItemResponse> latticeItemList;
  3: optional list<i32> awardIndexList;
  4: optional list<QX8_ResourceResponse> consumeItem;
  5: optional MainItemResponse mainItem;
  6: optional list<ReceiveAwardResponse> receiveAwardList;
  7: optional i32 endTime;
  8: optional string questionDesc;
  9: optional string gotoShop;
  10: optional list<LuckyHeroResponse> luckyHeroList;
  11: optional string tips;
  12: optional string smokeNumDesc;
  13: optional byte firstFree;
  14: optional list<QX8_GeneralResponse> generalList;
  15: optional list<LuckyHeroQuest> luckyHeroQuestList;
} (qx.role = "response", qx.type = "570")

struct LatticeItemResponse {
  1: required i32 gridId;
  2: optional QX8_ResourceResponse response;
} (qx.role = "element")

struct MainItemResponse {
  1: optional QX8_ResourceResponse response;
  2: optional i32 maxNum;
  3: optional i32 haveNum;
  4: optional string desc;
  5: optional byte state;
} (qx.role = "element")

struct ReceiveAwardResponse {
  1: optional list<QX8_ResourceResponse> responseList;
  2: optional string termDesc;
  3: optional i32 state;
  4: optional i32 awardId;
} (qx.role = "element")

struct LuckyHeroResponse {
  1: optional string winningDesc;
  2: optional i32 index;
} (qx.role = "element")

struct LuckyHeroQuest {
  1: optional i32 userId;
  2: optional string userName;
  3: optional i32 image;
  4: optional string questName;
  5: optional string desc;
  6: optional list<QX8_ResourceResponse> awardList;
  7: optional i32 questId;
  8: optional byte state;
  9: optional i32 templateID;
} (qx.role = "element")
