struct QX8_MilitaryFlagRequest {
  1: required byte reqType;
  2: optional i32 military_id;
  3: optional i32 task_id;
  4: optional i32 goods_id;
  5: optional i32 integral;
} (qx.role = "request", qx.type = "242")

struct QX8_MilitaryFlagResponse {
  1: optional byte reqType;
  2: optional list<MilitaryFlagInfo> militaryFlagLines;
  3: optional list<QX8_ResourceResponse> reserveResource;
  4: optional map<i32, i32> chestMap;
  5: optional list<i32> used_military_ids;
  6: optional map<i32, MilitaryFlagBufferInfo> bufferList;
  7: optional list<MilitaryFlagIntegralInfo> militaryIntegralList;
  8: optional list<MilitaryFlagBlockedInfo> militaryBlockedLines;
  9: optional i32 integral;
  10: optional i32 surplus;
  11: optional i32 military_id;
  12: optional i32 questType;
  13: optional MilitaryFlagEventInfo militaryFlagEventInfo;
  14: optional list<MilitaryFlagBossInfo> militaryBossList;
  15: optional list<QX8_GeneralResponse> generalResponses;
  16: optional i32 militaryHp;
  17: optional i32 militaryMaxHp;
  18: optional i32 countDown;
  19: optional MilitaryFlagDrawInfo drawInfo;
  20: optional i32 militaryAddHp;
} (qx.role = "response", qx.type = "585")

struct MilitaryFlagInfo {
  1: required i32 military_id;
  2: optional string military_name;
  3: optional i32 military_icon;
  4: required i32 after_military_id;
  5: required i32 left_military_id;
  6: optional byte military_state;
} (qx.role = "element")

struct MilitaryFlagBlockedInfo {
  1: required i32 id;
  2: optional i32 icon;
  3: required i32 after_military_id;
  4: required i32 left_military_id;
  5: optional byte state;
} (qx.role = "element")

struct MilitaryFlagBufferInfo {
  1: optional i32 icon;
  2: optional string event_name;
  3: optional string title;
  4: optional i32 integral;
  5: optional string desc;
  6: optional i32 buffer_icon;
  7: optional string buffer_desc;
} (qx.role = "element")

struct MilitaryFlagIntegralInfo {
  1: required i32 integral;
  2: optional i32 state;
  3: optional i32 icon;
  4: optional list<QX8_ResourceResponse> reserveResource;
} (qx.role = "element")

struct MilitaryFlagEventInfo {
  1: required i32 event_id;
  2: required string event_name;
  3: required string title;
  4: optional i32 icon;
  5: optional i32 military_type;
  6: optional i32 integral;
  7: optional list<QX8_ResourceResponse> dropResource;
  8: optional string desc;
  9: optional i32 rule_type;
} (qx.role = "element")

struct MilitaryFlagBossInfo {
  1: required i32 military_id;
  2: optional string tarName;
  3: optional list<QX8_GeneralResponse> dander;
  4: optional i32 bossFighting;
  5: optional i32 fighting;
  6: optional list<QX8_ResourceResponse> dropResource;
  7: optional i32 integral;
  8: optional UpdateGeneralPropertyListResponse generalList;
  9: optional string limitBattle;
  10: optional byte state;
} (qx.role = "element")

struct MilitaryFlagDrawInfo {
  1: required i32 draw_type;
  2: optional list<DrawResourceResponse> itemResource;
  3: optional i32 num;
  4: optional QX8_ResourceResponse useResource;
} (qx.role = "element")

struct DrawResourceResponse {
  1: required i32 id;
  2: optional QX8_ResourceResponse resource;
  3: optional i32 state;
} (qx.role = "element")
