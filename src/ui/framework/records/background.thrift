// The common window frame of screens: its description and the records it holds.

/** Position, size and scale of a frame element; positions and scale in thousandths. */
struct QXUIRect {
  1: optional i32 x;
  2: optional i32 y;
  3: optional i32 z;
  4: optional i32 w;
  5: optional i32 h;
  6: optional i32 s;
} (qx.role = "element")

/** One attribute item of a frame bar. */
struct QXPlayerAttribute {
  1: required i32 attributeId;
  2: optional i32 maxAttributeId;
  3: optional i32 templateId;
} (qx.role = "element")

/** A screen's frame: title, background, framework area and attribute bars. */
struct QXUIBackgroundData {
  1: required i32 sceneId;
  2: optional string title;
  3: optional i32 backgroundImage;
  4: optional QXUIRect frameworkInfo;
  5: optional list<QXPlayerAttribute> leftAttributes;
  6: optional list<QXPlayerAttribute> rightAttributes;
  7: optional byte functionType;
  8: optional i32 functionTemplateId;
  9: optional i32 templateId;
  10: optional string backgroundColor;
} (qx.role = "element")

/** A UI element to place under a parent of its owner's element table. */
struct QXUIElement {
  1: required i32 templateId;
  2: required i32 parentRefId;
  3: optional QXUIRect rect;
  4: optional map<string, string> data;
} (qx.role = "element")
