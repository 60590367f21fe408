struct QX8_MonthReviewRequset {
  1: required byte reqType;
} (qx.role = "request")

struct QX8_MonthReviewResponse {
  1: required byte respType;
  2: optional map<byte, byte> stateMap;
  3: optional i16 ranking;
  4: optional list<QX8_ResourceResponse> awardlist;
  5: optional byte awardState;
  6: optional byte state;
  7: optional string content;
} (qx.role = "response")
