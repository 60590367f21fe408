// The scene table: one row per screen, keyed by its scene id (also its template's id).

struct SceneTemplateItem {
  1: required i32 id;
  2: optional i16 level;
  3: optional list<i32> componentIds;
  4: optional byte backKeyState;
  5: optional bool fullScreen;
  6: optional byte cacheInMemory;
  7: optional i32 priority;
  8: optional list<i32> audioIds;
  9: optional list<i16> responseTypes;
  10: optional byte loadStyle;
  11: optional QXUIBackgroundData background;
  12: optional byte logType;
  13: optional bool showMainUI;
  14: optional string help;
  15: optional string script;
  16: optional bool enableHightLight;
  17: optional i32 helpI32Localization;
} (qx.role = "element")

struct SceneTemplateItemList {
  1: required map<i32, SceneTemplateItem> items;
} (qx.role = "element")
