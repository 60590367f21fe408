/** Any amount the player can gain or spend: awards, costs, prices, drops. */
struct QX8_ResourceResponse {
  1: required byte type;
  2: optional string resource;
  3: optional i32 num;
  4: optional i32 icon;
  5: optional byte trait;
  6: optional i32 resource_id;
  7: optional QX8_ItemDetailResponse itemDetail;
  8: optional i32 model_id;
  9: optional WeaponDetailResponse weaponDetail;
  10: optional i32 extra_num;
  11: optional QX8_WuQiDetailResponse wuqiDetail;
  12: optional i32 footMarkId;
  13: optional string expandStr;
} (qx.role = "element")

/** Detail of one item of the bag. */
struct QX8_ItemDetailResponse {
  1: required i32 instanceID;
  2: required i32 itemId;
  3: required string goodsName;
  4: required byte trait;
  5: required byte type;
  8: required i32 iconID;
  9: optional i32 specialEfficiencyID;
  10: optional i32 displayEfficiencyID;
  11: required i32 price;
  12: required i32 requiredLevel;
  13: required string description;
  21: optional byte singleGoodsType;
  22: optional bool isCanSellNpc;
  23: optional bool isCanUse;
  25: optional string findMap;
  26: optional byte goodsType;
  27: optional i32 stackNums;
  28: optional i32 exp;
  29: optional i32 iconID2;
  30: optional string cmdGoTo;
} (qx.role = "element")

/** One entry of the equipment bag. */
struct QX8_WuQiBagResponse {
  1: optional i32 instance_id;
  2: optional i32 user_id;
  3: optional i32 wuqi_id;
  5: optional i32 index;
  6: optional byte containerType;
  7: optional QX8_WuQiDetailResponse detail;
  8: optional byte isNew;
  9: optional i32 num;
  10: optional QX8_ResourceResponse resource;
} (qx.role = "element")

/** Template detail of an equipment-bag piece (equipment, chips, gems, artifacts ...). */
struct QX8_WuQiDetailResponse {
  1: optional i32 id;
  2: optional string name;
  3: optional i32 level;
  5: optional byte trait;
  6: optional byte type;
  7: optional i32 bodyPart;
  8: optional i32 iconID;
  9: optional i32 specialEfficiencyID;
  10: optional i32 displayEfficiencyID;
  11: optional i32 price;
  12: optional i32 requiredLevel;
  13: optional string description;
  14: optional map<byte, i32> attributeMap1;
  17: optional i32 synthesis_num;
  18: optional i32 synthesis_money;
  19: optional map<byte, i32> nextAttributeMap;
  20: optional string next_name;
  21: optional byte next_trait;
  22: optional i32 next_iconID;
  23: optional i32 iconId2;
  24: optional string needStr;
  25: optional string needSoldiersIdList;
  26: optional string attributeStr;
  27: optional string specialAttributeStr;
  28: optional string armsName;
  29: optional byte identifyState;
  30: optional string buildName;
  31: optional string identifyName;
  32: optional string obtainAttributeStr;
  33: optional i32 modelId;
  34: optional string needBodyParts;
  35: optional string needGeneralIds;
  36: optional string bodyPartStr;
  37: optional string needSex;
  38: optional i32 suitPart;
} (qx.role = "element")
