struct PointResponse {
  1: required i32 point_id;
  2: optional string pointName;
  3: optional string description;
  5: optional i32 clan_id;
  6: optional i32 level;
  7: optional byte pointType;
  8: optional i32 pointIcon;
  9: optional byte state;
  11: optional bool fireEffect;
  12: optional bool mass;
  13: optional i32 attack_troops;
  14: optional i32 defend_troops;
  15: optional i32 attackOccupyValue;
  16: optional i32 defendOccupyValue;
  17: optional bool askForHelp;
  18: optional list<i32> buffer_ids;
  19: optional list<TroopsResponse> attackTroopsList;
  20: optional list<TroopsResponse> defendTroopsList;
  21: optional i32 maxOccupyValue;
  22: optional i64 monsterCountDown;
  23: optional string awardsDesc;
  24: optional i32 hp;
  25: optional i32 maxHp;
  26: optional i32 imageId;
} (qx.role = "element")

struct TroopsResponse {
  1: optional i32 troopsId;
  2: optional string troopsName;
  3: optional i64 fighting;
  4: optional byte state;
  5: optional string status;
  6: optional i32 point_id;
  7: optional i32 hp;
  8: optional i32 maxHp;
  9: optional map<i32, i32> general_site;
  10: optional i32 user_id;
  11: optional string playerName;
  12: optional i32 clan_id;
  13: optional i32 icon;
  14: optional i32 category_id;
  15: optional i32 level;
  16: optional i32 forces;
  17: optional i32 instanceId;
  18: optional i32 occupyValue;
  23: optional byte objectType;
  24: optional bool attank;
  25: optional list<i32> buffer_ids;
  26: optional list<i32> fightWayIdList;
  27: optional i32 from_point_id;
  28: optional i32 to_point_id;
  29: optional i64 moveStartTime;
  30: optional i32 position;
} (qx.role = "element")

struct FightWayResponse {
  1: required i32 id;
  2: optional string wayName;
  3: optional i32 pointA;
  4: optional i32 pointB;
  5: optional i32 wayTime;
  6: optional bool twoWay;
  7: optional i32 consumeFood;
} (qx.role = "element")
