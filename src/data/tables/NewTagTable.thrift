// The new-item tag table: which button shows each tag the server counts, in which context, under
// which parent tag and where its badge sits.

struct QXNewTagItem {
  1: required i32 tagId;
  2: optional i32 parentId;
  3: optional list<i32> children;
  4: optional i32 functionId;
  5: optional i32 extraId;
  6: optional i32 templateId;
  7: optional double tagOffsetX;
  8: optional double tagOffsetY;
  9: optional double boundOffsetX;
  10: optional double boundOffsetY;
  11: optional double boundSizeX;
  12: optional double boundSizeY;
} (qx.role = "element")

struct QXNewTagItemList {
  1: required map<i32, QXNewTagItem> items;
} (qx.role = "element")
