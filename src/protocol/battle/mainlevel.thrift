struct QX9_MapLevelNode {
  1: optional i32 map_id;
  2: optional map<QX9_MapLevelBackground, list<QX9_MapLevelItem>> levels;
  3: optional list<i32> currentLevelIds;
  4: optional list<QX9_MapLevelItem> updateItems;
  5: optional QX9_MapLevelAttachData attachData;
} (qx.role = "element")

struct QX9_MapLevelBackground {
  1: optional byte bgIndex;
  2: optional i32 imgID;
  3: optional i32 lineID;
} (qx.role = "element")

struct QX9_MapLevelItem {
  1: optional i32 id;
  2: optional i32 templateID;
  3: optional i16 x;
  4: optional i16 y;
  5: optional i32 guidId;
  6: optional string gotoCmd;
  7: optional string levelName;
  8: optional i32 someimg;
  9: optional QX8_GeneralResponse cardInfo;
  10: optional i16 needPlayerLv;
  11: optional QX8_GeneralVisitResponse visitResponse;
} (qx.role = "element")

struct QX9_MapLevelAttachData {
  1: optional byte type;
  2: optional string jsonData;
} (qx.role = "element")
