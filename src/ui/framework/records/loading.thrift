// The loading table: what the loading overlay shows for a kind of loading screen, optionally only
// within ranges of tutorial progress, campaign progress and player level.

struct LoadingItem {
  1: required i32 id;
  2: required byte type;
  3: optional i32 minGuidId;
  4: optional i32 maxGuideId;
  5: optional i32 minDungeonId;
  6: optional i32 maxDungeonId;
  7: optional i32 minPlayerLevel;
  8: optional i32 maxPlayerLevel;
  9: optional i32 image;
  10: optional i32 halfImage;
  11: optional string title;
  12: optional string desc;
  13: optional string tip;
  14: optional i32 priority;
} (qx.role = "element")

struct LoadingItemList {
  1: required map<i32, LoadingItem> items;
} (qx.role = "element")
