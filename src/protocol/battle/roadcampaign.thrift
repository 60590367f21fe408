struct QX8_HuarongRoadRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 allyUserId;
} (qx.role = "request", qx.type = "200")

struct QX8_HuarongRoadAllResponse {
  1: required byte respType;
  2: optional i32 huarongId;
  3: optional string name;
  4: optional list<QX8_HuarongRoad> huarongRoadList;
  5: optional list<UpdatePlayerAttributeResponse> allyInfo;
  6: optional string fightPower;
  7: optional list<HeapAward> heapAwardList;
  8: optional list<Ally_Invite> allyList;
  9: optional i32 allyUserId;
  10: optional i32 sweepingBoosId;
  11: optional QX8_DungeonGeneralClearResponse openSweepingResponse;
  12: optional list<QX8_DungeonGeneralClearResultResponse> sweepingListResponse;
  13: optional byte isPass;
  14: optional list<HuntingMonster> dropAwardList;
  15: optional string extraStr;
} (qx.role = "response", qx.type = "491")

struct QX8_HuarongRoad {
  1: optional i32 id;
  2: optional string name;
  3: optional byte state;
  4: optional list<QX8_ResourceResponse> dropAward;
  5: optional string fightPower;
  6: optional string npcFightPower;
  7: optional map<i32, i32> npcMap;
  9: optional list<QX8_ResourceResponse> currentAward;
} (qx.role = "element")

struct Ally_Invite {
  1: optional i32 user_id;
  2: optional string userName;
  3: optional i64 fightNum;
  4: optional string dungeonName;
  5: optional byte state;
} (qx.role = "element")
