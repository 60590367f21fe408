struct GeneralRankingType {
  1: optional i32 race_type;
  2: optional string name;
  3: optional i32 second;
} (qx.role = "element")

struct GeneralPlayerRanking {
  1: optional i32 userId;
  2: optional string userName;
  3: optional i32 icon;
  4: optional string content;
  5: optional list<QX8_ResourceResponse> resource;
  6: optional i32 ranking;
  7: required i32 contrast;
} (qx.role = "element")

struct GeneralRankingAttacthInfo {
  1: required i32 race_type;
  2: optional string myRankingDesc;
} (qx.role = "element")
