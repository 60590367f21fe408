struct QX8_ChildrenRequest {
  1: required byte reqType;
  2: optional i32 children_id;
  3: optional i32 general_id;
  4: optional i32 index;
  5: optional string childrenName;
  6: optional map<i32, list<i32>> generalSkillList;
} (qx.role = "request", qx.type = "232")

struct QX8_ChildrenResponse {
  1: required byte respType;
  2: optional ChildrenAdvanceInfo childrenAdvanceInfo;
  3: optional ChildrenCultureInfo childrenCultureInfo;
  4: optional list<StudySkill> studySkillList;
  5: optional list<QX8_ResourceResponse> topResourceList;
  6: optional i32 children_id;
  7: optional i32 general_id;
  8: optional map<i32, list<i32>> generalSkillList;
  9: optional list<UpdateGeneralAttributeResponse> attrList;
  10: optional string conditionJson;
} (qx.role = "response", qx.type = "397")

struct QX8_ChildrenSuitRequest {
  1: required byte reqType;
  2: optional i32 generalId;
  3: optional i32 instance_id;
} (qx.role = "request", qx.type = "239")

struct QX8_ChildrenSuitResponse {
  1: required byte respType;
  2: optional list<ChildrenSuitInfo> childrenSuitInfoList;
  3: optional list<ChildrenSuitAttributesAll> attrList;
  4: optional map<i32, string> suitButton;
} (qx.role = "response", qx.type = "405")
