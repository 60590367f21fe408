struct FamilyChallengeResponse {
  1: required i32 challengeId;
  2: required string challengeName;
  3: required i32 image;
  4: optional string award;
  5: optional i32 times;
  6: optional i32 maxTimes;
  7: optional string gotoCmd;
  8: optional string condition;
} (qx.role = "element")

struct EventAward {
  1: required i32 id;
  2: optional string name;
  3: optional i32 complete;
  4: optional i32 total;
  5: optional list<QX8_ResourceResponse> resourceList;
  6: optional byte type;
} (qx.role = "element")

struct UpdateBelleResource {
  1: required QX8_ResourceResponse resource;
  2: optional i32 favorDegree;
  3: optional string bttonName;
} (qx.role = "element")
