struct QX8_TableButton {
  1: required i32 id;
  2: optional string button_name;
  3: optional i32 guide_id;
} (qx.role = "element")

struct QX8_TableGift {
  1: required i32 id;
  2: required i32 gift_templateId;
  3: optional string gift_title;
  4: optional list<QX8_ResourceResponse> gift_awards;
  5: optional string gift_attributeStr;
  6: optional i32 gift_img_id;
  7: optional byte gift_state;
  8: optional string goto_cmd;
  9: optional byte gift_type;
  10: optional byte gift_layout;
} (qx.role = "element")
