struct ChildrenKillBandit {
  1: required i32 dungeon_general_id;
  2: optional string dungeon_general_name;
  3: optional list<QX8_ResourceResponse> itemConditionList;
  4: optional list<QX8_ResourceResponse> leaderItemConditionList;
  5: optional i32 leader_icon;
  6: optional string leader_name;
  7: optional i32 required_level;
  8: optional i32 hangUpSecond;
  9: optional string additive_description;
  10: optional i32 fastKillNum;
  11: optional list<QX8_ResourceResponse> killResource;
  12: optional list<QX8_ResourceResponse> fastResource;
  13: optional byte fastKillState;
  14: optional i32 allSecond;
  15: optional i32 back_icon;
} (qx.role = "element")

struct ChildrenTask {
  1: required i32 task_id;
  2: optional string task_name;
  3: required i32 icon;
  4: optional list<QX8_ResourceResponse> itemCondition;
  5: optional list<QX8_ResourceResponse> consumeCondition;
  6: optional i32 consume_sencond;
  7: optional byte state;
  8: optional string button;
  9: optional i32 trait;
} (qx.role = "element")
