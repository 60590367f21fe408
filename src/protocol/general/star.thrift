struct GeneralStarResponse {
  1: required i32 general_id;
  2: required i32 starLvl;
  3: required byte type;
  4: required i32 iconID;
  5: optional i32 imageID;
  6: required i32 requiredLevel;
  7: optional list<WeaponDetailResponse> requiredWeapon;
  8: optional string description;
  9: optional map<byte, i32> attributeMap;
  10: optional map<byte, i32> nextAttributeMap;
  11: optional bool isUpdateWeapon;
  12: optional byte productionState;
  13: optional byte state;
  14: optional i32 nextStarLvl;
  15: optional string nextOfficial;
  16: optional i32 money;
  17: optional QX8_ItemDetailResponse itemDetail;
  18: optional i32 item_num;
  19: optional i32 goldRequiredLevel;
  20: optional i32 skill_id;
  21: optional string skill_name;
  22: optional string desc;
  23: optional i32 skill_icon;
} (qx.role = "element")

struct GeneralSwapInfo {
  1: optional i32 generalId;
  2: optional string desc;
} (qx.role = "element")

struct GenralAwardGroup {
  1: optional string name;
  2: optional list<GenralAwardInfo> genralAwardInfoList;
} (qx.role = "element")

struct GenralAwardInfo {
  1: optional i32 id;
  2: optional string name;
  3: optional list<QX8_ResourceResponse> awardList;
  4: optional i32 price;
  5: optional i32 goodsId;
  6: optional string priceDesc;
} (qx.role = "element")
