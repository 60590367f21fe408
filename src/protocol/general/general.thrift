struct QX8_GeneralResponse {
  1: required i32 general_instance_id;
  2: required i32 general_id;
  3: required string name;
  4: optional i16 level;
  6: optional i64 exp;
  7: optional i64 upgradeNeedExp;
  8: optional i32 cell;
  12: optional i32 star_lvl;
  13: optional i32 trait;
  15: optional string general_intro;
  16: optional string category_intro;
  20: optional i32 category_id;
  22: optional i32 icon;
  25: optional i32 general_fighting_capacity;
  26: optional i32 image;
  31: optional string specialty;
  32: optional byte specialty_type;
  33: optional byte soldiers_type;
  34: optional list<UpdateGeneralAttributeResponse> attributeList;
  36: optional i32 state;
  37: optional i32 soldier_image;
  38: optional string find;
  40: optional i32 dungeon_general_id;
  41: optional GeneralStarResponse generalStarWeapon;
  42: optional i32 chartlet_index;
  43: optional list<WeaponBagResponse> weaponOnBody;
  44: optional QX8_ResourceResponse itemResource;
  45: optional i32 potential;
  46: optional byte clan;
  47: optional byte sex;
  48: optional i32 awaken_level;
  49: optional QX8_GeneralAdvanceInfoResponse generalAdvanceInfoResponse;
  50: optional list<QX8_GeneralSkillResponse> listResponse;
  51: optional i32 awaken_lvl;
  52: optional string generalSoulText;
  53: optional string generalOfficialText;
  54: optional string generalAwakenText;
  55: optional i32 category_level;
  56: optional QX8_GeneralSoulResponse generalSoulResponse;
  57: optional i32 medal_level;
  58: optional string generalmedalText;
  59: optional byte generalType;
  60: optional i64 general_fighting_capacity_long;
} (qx.role = "response", qx.type = "309")

struct QX8_GeneralListResponse {
  1: optional list<QX8_GeneralResponse> generalList;
} (qx.role = "response", qx.type = "305")
