struct GeneralArtifactGroup {
  1: optional i32 groupId;
  2: optional string groupName;
  3: optional map<byte, string> artifactMap;
  4: optional i32 soldiersId;
} (qx.role = "element")

struct GeneralArtifactInfo {
  1: optional string name;
  2: optional i32 icon;
  3: optional i64 fighting;
  4: optional list<QX8_WuQiBagResponse> artifactInfoList;
  5: optional i32 modelImage;
  6: optional list<i32> effectList;
} (qx.role = "element")

struct RenownInfo {
  1: optional i32 level;
  2: optional i32 addition;
  3: optional i32 nextAddition;
  4: optional i32 exp;
  5: optional i32 maxExp;
} (qx.role = "element")

struct SoulFullView {
  1: optional string haveDesc;
  2: optional list<string> generalsSoulDesc;
  3: optional list<QX8_ResourceResponse> itemList;
} (qx.role = "element")

struct SpecialAttribute {
  1: optional i32 needLvl;
  2: optional string desc;
} (qx.role = "element")

struct NewGeneralRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 general_id;
  4: optional string content;
  5: optional i32 page;
} (qx.role = "request", qx.type = "107")
