// A list-heavy response, shaped like the ranking and bag answers the client decodes most.

struct RankEntry {
  1: required i32 user_id;
  2: optional string userName;
  3: optional i64 score;
  4: optional i8 state;
  5: optional list<i32> buffer_ids;
} (qx.role = "element")

struct RankingResponse {
  1: required i8 respType;
  2: optional list<RankEntry> entries;
  3: optional list<i32> ids;
  4: optional list<string> names;
  5: optional list<i64> scores;
} (qx.role = "response", qx.type = "900")
