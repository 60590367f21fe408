// One upcoming-feature notice of the main menu, a row of the feature-notice table.

struct FeatureNoticeItem {
  1: required i32 id;
  2: optional i32 icon;
  3: optional string title;
  4: optional string condition;
  5: optional string description;
  6: optional string shortDesc;
  7: optional i32 resType;
  8: optional i32 playerLevel;
  9: optional i32 dungeonGeneralId;
  10: optional i32 guideId;
  11: optional list<Client_ResourceResponse> items;
} (qx.role = "element")

struct FeatureNoticeItemList {
  1: required list<FeatureNoticeItem> items;
  2: optional i32 maxPlayerLevel;
} (qx.role = "element")

// What the conquest map tells the player about a campaign dungeon before it opens.
struct DungeonLevelTipItem {
  1: optional i32 dungeonGeneralId;
  2: optional i32 dungeonId;
  3: optional string levelName;
  4: optional i32 levelImageId;
  5: optional string description;
  6: optional string gotoCmd;
} (qx.role = "element")

// The dungeon tips by the dungeon id the conquest map looks up.
struct DungeonLevelTipItemList {
  1: optional map<i32, DungeonLevelTipItem> items;
} (qx.role = "element")
