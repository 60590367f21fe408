struct HeapAward {
  1: optional i32 num;
  2: optional i32 maxNum;
  3: optional QX8_ResourceResponse award;
} (qx.role = "element")

struct HuntingMonster {
  1: optional i32 monster_id;
  2: optional string name;
  3: optional i32 level;
  4: optional i64 hp;
  5: optional i64 maxHp;
  6: optional string next_desc;
  7: optional i32 cut_rate;
  8: optional list<QX8_ResourceResponse> fightResourceList;
  9: optional list<QX8_ResourceResponse> killResourceList;
  10: optional i32 time;
  11: optional i32 need_food;
  12: optional i32 model_id;
  13: optional list<i32> buffList;
  14: optional i32 need_fighting_capacity;
  15: optional i32 hurtHp;
  16: optional i32 cut_gold;
  17: optional bool isBoss;
  18: optional bool isCanHelp;
  19: optional string reason;
  20: optional i32 replyHp;
} (qx.role = "element")

struct OutputData {
  1: optional i32 id;
  2: optional byte output_type;
  3: optional string name;
  4: optional i32 icon;
  5: optional string output_desc;
  6: optional string title;
  7: optional string str;
  8: optional string special_output_desc;
  9: optional byte state;
} (qx.role = "element")

struct RobberInfo {
  1: optional string title;
  2: optional i32 userId;
  3: optional string name;
  4: optional i32 icon;
  6: optional i64 fighting;
  7: optional byte awardState;
  8: optional byte fightState;
  9: optional i64 fight_id;
  10: optional list<QX8_GeneralResponse> generalList;
} (qx.role = "element")
