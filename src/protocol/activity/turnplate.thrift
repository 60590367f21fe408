struct TurnplateRequest {
  1: required byte reqType;
} (qx.role = "request", qx.type = "78")

struct TurnplateResponse {
  1: optional i32 moeny_pond;
  2: optional i32 gold_pond;
  3: optional i32 id;
  4: optional list<TurnplateResourceResponse> award;
  5: optional TurnplateRankingListResponse turnplate_ranking;
  6: optional TurnplateRankingResponse money_award;
  7: optional i32 money_consume;
  8: optional i32 gold_consume;
} (qx.role = "response")

struct TurnplateResourceResponse {
  1: required byte type;
  2: optional string resource;
  3: required i32 num;
  4: optional i32 icon;
} (qx.role = "element")

struct TurnplateRankingListResponse {
  1: required byte Ranking_type;
  2: optional list<TurnplateRankingResponse> ranking_list;
  3: optional TurnplateRankingResponse last_msg;
} (qx.role = "element")

struct TurnplateRankingResponse {
  1: optional i32 ranking_id;
  2: optional string name;
  3: optional i32 num;
  4: optional string award_type;
} (qx.role = "element")
