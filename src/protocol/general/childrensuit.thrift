struct ChildrenSuitInfo {
  1: required byte index;
  2: optional QX8_ResourceResponse childrenSuitResource;
  3: optional list<QX8_ResourceResponse> consumeResource;
  4: optional i32 instance_id;
  5: optional i32 level;
  6: optional QX8_ResourceResponse suitFind;
} (qx.role = "element")

struct ChildrenSuitAttributesAll {
  1: optional string title;
  2: optional string desc;
} (qx.role = "element")

struct ChildrenSuitMap {
  1: required i32 map_id;
  2: optional string map_name;
  3: optional i32 map_icon;
  4: optional string map_desc;
  5: optional list<ChildrenSuitBattle> childrenSuitBattle;
} (qx.role = "element")

struct ChildrenSuitBattle {
  1: required i32 battle_id;
  2: optional i32 battle_icon;
  3: optional string battle_name;
  4: optional byte state;
  5: optional i32 star_nun;
  6: optional list<QX8_ResourceResponse> dropResource;
  7: optional string desc;
  8: optional string prohibit_json;
} (qx.role = "element")
