struct QX8_ArtifactMakeRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 instanceId;
  4: optional i32 userId;
  5: optional list<i32> instanceIdList;
  6: optional byte bodyPart;
  7: optional byte sexPart;
} (qx.role = "request", qx.type = "226")

struct QX8_ArtifactMakeResponse {
  1: required byte respType;
  2: optional list<GeneralArtifactGroup> artifactGroupList;
  3: optional GeneralArtifactInfo generalArtifactInfo;
  4: optional ArtifactBuildInfo artifactBuildInfo;
  5: optional map<string, ArtifactBuildInfo> artifactBuildInfoMap;
  6: optional list<QX8_ResourceResponse> consumeResource;
  7: optional string buildOddsStr;
  8: optional QX8_WuQiBagResponse identifyResource;
  9: optional byte isBuild;
  10: optional string desc;
  11: optional i32 userId;
  12: optional QX8_WuQiBagResponse orgResource;
} (qx.role = "response", qx.type = "391")

struct ArtifactBuildInfo {
  1: optional string name;
  2: optional i32 level;
  3: optional i32 exp;
  4: optional i32 expMax;
  5: optional string levelDesc;
} (qx.role = "element")
