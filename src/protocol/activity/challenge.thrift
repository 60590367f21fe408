struct ChallengeRequest {
  1: required byte reqType;
} (qx.role = "request", qx.type = "166")

struct ChallengeAllResponse {
  1: optional byte respType;
  2: optional list<ChallengeResponse> challengeList;
} (qx.role = "response", qx.type = "328")

struct ChallengeResponse {
  1: required i32 challengeId;
  2: required string challengeName;
  3: required i32 image;
  4: optional string award;
  5: optional i32 times;
  6: optional string gotoCmd;
  7: optional string condition;
} (qx.role = "element")
