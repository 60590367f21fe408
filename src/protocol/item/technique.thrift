struct QX8_ArtificeRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 childId;
  4: optional i32 partId;
  5: optional list<i32> instanceIdList;
} (qx.role = "request", qx.type = "208")

struct QX8_ArtificeResponse {
  1: required byte respType;
  2: optional list<Artifice> artificeList;
  3: optional RenownInfo renownInfo;
  4: optional AttributesAll attributesAll;
} (qx.role = "response", qx.type = "372")

struct Artifice {
  1: optional i32 id;
  2: optional string name;
  3: optional list<ArtificeChild> artificeChildList;
  4: optional string requiredStr;
  5: optional i32 requiredNum;
  6: optional i32 requiredId;
  7: optional i32 icon;
  8: optional i32 bgImage;
} (qx.role = "element")

struct ArtificeChild {
  1: optional i32 childId;
  2: optional string childName;
  3: optional list<ArtificePart> artificePartList;
  4: optional map<byte, i32> attributesMap;
  5: optional list<string> extendDesc;
} (qx.role = "element")

struct ArtificePart {
  1: optional QX8_ResourceResponse resourceResponse;
  2: optional byte partState;
  3: optional string extendDesc;
} (qx.role = "element")

struct AttributesAll {
  1: optional i32 level;
  2: optional i32 num;
  3: optional i32 sumNum;
  4: optional string renownStr;
  5: optional list<string> childStr;
  6: optional list<string> partStr;
} (qx.role = "element")
