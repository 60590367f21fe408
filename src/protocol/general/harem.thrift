struct QX8_FamilyRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 index;
} (qx.role = "request", qx.type = "231")

struct QX8_FamilyResponse {
  1: required byte respType;
  2: optional list<FamilyChallengeResponse> challengeList;
  3: optional string belleNumDesc;
  4: optional string belleFightingDesc;
  5: optional string childrenNumDesc;
  6: optional string childrenFightingDesc;
  7: optional i32 belleImage;
  8: optional i32 childrenImage;
  9: optional list<BelleData> belleDataList;
  10: optional list<ChildrenInfo> childrenDataList;
  11: optional list<BelleEvent> belleEventList;
  12: optional BelleData belleData;
  13: optional list<string> attrUpdateList;
  14: optional BelleEvent belleEvent;
} (qx.role = "response", qx.type = "396")

struct BelleData {
  1: required i32 id;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 image;
  5: optional string relationName;
  6: optional i32 relationLevel;
  7: optional byte state;
  8: optional i32 favorDegree;
  9: optional i32 maxFavorDegree;
  10: optional map<byte, list<string>> attrList;
  11: optional list<ChildrenData> childrenDataList;
  12: optional list<QX8_ResourceResponse> resourceList;
  13: optional string belleDesc;
  14: optional string currentAttr;
  15: optional string nextAttr;
  16: optional list<UpdateBelleResource> updateResources;
  17: optional i32 relationImg;
  18: optional i32 relationMaxLevel;
  19: optional i32 clan_id;
  20: optional string nextRelationName;
  21: optional list<BelleEvent> belleEventList;
  22: optional i32 event_id;
  23: optional i32 back_img;
  24: optional i32 trait_img;
  25: optional map<i32, string> childrenStr;
} (qx.role = "element")

struct BelleEvent {
  1: required i32 id;
  2: optional string name;
  3: optional i32 image;
  4: optional string describe;
  5: optional list<EventAward> awardList;
  6: optional i32 state;
  7: optional i32 belle_id;
  8: optional string rewardDesc;
  9: optional bool breachState;
  10: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")
