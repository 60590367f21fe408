struct RechargeInfo {
  1: optional i32 id;
  2: optional string name;
  3: optional string giveDesc;
  4: optional i32 giveNum;
  5: optional i32 icon;
  6: optional string priceDesc;
  8: optional string detailsName;
  9: optional string oneDesc;
  11: optional list<QX8_ResourceResponse> oneResource;
  12: optional string twoDesc;
  14: optional list<QX8_ResourceResponse> twoResource;
  15: optional i32 price;
  16: optional string recommendDesc;
} (qx.role = "element")

struct SpecialInfo {
  1: optional i32 vipLevel;
  2: optional RechargeGift specialGift;
  3: optional RechargeGift freeGift;
  4: optional list<string> specialDesc;
} (qx.role = "element")

struct RechargeGift {
  1: optional string giftName;
  2: optional list<QX8_ResourceResponse> award;
  3: optional i32 originalPrice;
  4: optional i32 price;
  5: optional byte state;
} (qx.role = "element")

struct MonthCardRenewResponse {
  1: optional i32 surplusTime;
  2: optional list<QX8_ResourceResponse> renewAwardList;
  3: optional list<QX8_ResourceResponse> upgradeAwardList;
} (qx.role = "response")
