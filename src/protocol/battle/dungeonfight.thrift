struct RpgDungeonRequest {
  1: required byte reqType;
  2: optional i32 dungeonId;
  3: optional i32 dungeonMapID;
  4: optional i32 general_id;
  5: optional bool ischecked;
  6: optional i32 award_id;
  7: optional i32 borrow_general_id;
  8: optional i32 event_award;
  9: optional i32 skill_id;
  10: optional i32 action_id;
  11: optional byte wave_times;
  12: optional bool success;
  13: optional i32 targetCell;
  14: optional i32 fight_time;
  15: optional i64 fight_id;
  16: optional i32 role_instance_id;
  17: optional list<UseSkill> useSkillList;
} (qx.role = "request", qx.type = "98")
