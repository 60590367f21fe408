// The function table: one row per game function shown as a button (its group, its look and what
// it opens), keyed by the function id.

struct FunctionItem {
  1: required i32 id;
  2: required byte type;
  3: required i32 icon;
  4: optional string cmd;
  5: optional i32 guid;
  6: optional string funcName;
  7: optional i32 templateId;
  8: optional i32 parentId;
  9: optional i32 priority;
  10: optional byte iconType;
  11: optional string iconSize;
  12: optional i32 iconBgImage;
  13: optional string iconBgImageSize;
  14: optional i32 textImage;
  15: optional i32 downTime;
  16: optional string itemOffset;
  17: optional string item_childOffset;
  18: optional string funcNameColor;
  19: optional string isNew;
  20: optional byte hintNum;
  21: optional bool isHiden;
  22: optional string desc;
  23: optional string webIconUrl;
} (qx.role = "element")

struct FunctionItemList {
  1: required map<i32, FunctionItem> items;
} (qx.role = "element")
