struct PlayerWeaponRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 instance_id;
  4: optional i16 index;
  5: optional i32 weapon_id;
  6: optional i32 num;
} (qx.role = "request", qx.type = "106")

struct PlayerWeaponResponse {
  1: required byte respType;
  2: optional PlayerWeaponBagResponse weaponBag;
  3: optional PlayerGeneralWeaponBagResponse generalWeapon;
  4: optional list<DeletePlayerGeneralWeaponBagResponse> deleteList;
  5: optional WeaponBagResponse weapon;
  6: optional GeneralStarResponse generalStarWeapon;
  7: optional list<WeaponBagResponse> weaponList;
} (qx.role = "response", qx.type = "245")

struct PlayerWeaponBagResponse {
  1: required i32 size;
  2: required list<WeaponBagResponse> playerBag;
} (qx.role = "element")

struct PlayerGeneralWeaponBagResponse {
  1: optional i32 general_id;
  2: required list<WeaponBagResponse> playerBag;
} (qx.role = "element")

struct DeletePlayerGeneralWeaponBagResponse {
  1: optional i32 general_id;
  2: optional i32 instance_id;
  3: optional i32 num;
} (qx.role = "element")

struct WeaponBagResponse {
  1: required i32 instance_id;
  2: required i32 user_id;
  3: required i32 weapon_id;
  4: required i32 generalID;
  5: required i16 index;
  6: required byte containerType;
  7: optional WeaponDetailResponse detail;
  8: optional byte isNew;
  9: optional i32 num;
} (qx.role = "element")

struct WeaponDetailResponse {
  1: required i32 weaponId;
  2: required string name;
  3: required i32 starLvl;
  4: required byte trait;
  5: required byte type;
  6: optional byte bodyPart;
  7: required i32 iconID;
  8: optional i32 specialEfficiencyID;
  9: optional i32 displayEfficiencyID;
  10: required i32 price;
  11: required i32 requiredLevel;
  12: required string description;
  13: optional map<byte, i32> attributeMap;
  14: optional bool isCanSellNpc;
  15: optional string find_dungeon;
  16: required i32 iconID2;
  17: optional byte state;
  18: optional i32 itemId;
  19: optional string goodsName;
  20: optional i32 itemIcon;
  21: optional i32 itemNum;
  22: optional i32 cost;
  23: optional byte itemTrait;
} (qx.role = "element")
