struct NewPlayerEmbattleRequest {
  1: required byte reqType;
  2: optional i32 embattle_type;
  3: optional i32 sequence_id;
  4: optional string sequence_name;
  5: optional map<i32, i32> general_site;
  6: optional map<i32, i32> general_site2;
  7: optional map<i32, i32> general_site3;
  8: optional map<i32, i32> general_site4;
} (qx.role = "request", qx.type = "110")

struct NewPlayerEmbattleResponse {
  1: required i32 type;
  2: optional list<NewPlayerEmbattleSequenceResponse> sequence;
  3: optional NewPlayerEmbattleSequenceResponse embattle;
} (qx.role = "response", qx.type = "251")

struct NewPlayerEmbattleSequenceResponse {
  1: optional i32 embattle_type;
  2: optional i32 sequence_id;
  3: optional string sequence_name;
  4: optional map<i32, i32> general_site;
  5: optional map<i32, i32> general_site2;
  6: optional map<i32, i32> general_site3;
  7: optional map<i32, i32> general_site4;
} (qx.role = "element")

struct Formation {
  1: optional i32 id;
  2: optional string name;
  3: optional string levelDesc;
  4: optional i32 starLevel;
  5: optional i64 fightExp;
  6: optional i64 maxFightExp;
  7: optional byte state;
  8: optional i32 starIcon;
  9: optional list<i32> battleGeneralIdList;
  10: optional string title;
  11: optional i32 level;
  12: optional string effectStr;
  13: optional string battleStr;
  14: optional string starStr;
  15: optional list<QX8_ResourceResponse> consumeResource;
  16: optional string additionStr;
  17: optional i32 add1;
  18: optional i32 add2;
  19: optional i32 add3;
} (qx.role = "element")
