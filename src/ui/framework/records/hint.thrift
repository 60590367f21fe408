// One hint: a short text with an optional icon, shown in a screen's hint rows and the tip stack.

struct UIHintItem {
  1: required byte showType;
  2: required i32 sceneId;
  3: optional i32 index;
  4: optional string message;
  5: optional i32 icon;
  6: optional i32 modelId;
  7: optional bool waitfor;
  8: optional i32 templateId;
  9: optional string extraData;
} (qx.role = "element")
