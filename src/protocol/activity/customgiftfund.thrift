struct CustomizeGiftInfo {
  1: optional i32 goodsId;
  2: optional i32 price;
  3: optional string name;
  4: optional string desc;
  5: optional map<i32, CustomizeGiftInfoAward> itemMap;
  6: optional i32 shopId;
  7: optional i32 overNum;
} (qx.role = "element")

struct CustomizeGiftInfoAward {
  1: optional QX8_ResourceResponse resource;
} (qx.role = "element")

struct FundInfo {
  1: optional list<ActivityQuestMsgResponse> questList;
  2: optional string groupName;
  3: optional i32 groupId;
  4: optional string fundDesc;
  5: optional string awardDesc;
  6: optional string priceStr;
  7: optional i32 endTime;
  8: optional byte state;
  9: optional i32 price;
  10: optional i32 goodsId;
} (qx.role = "element")
