struct ChildrenAdvanceInfo {
  1: optional i32 children_id;
  2: required i32 starLvl;
  3: optional i32 show_star;
  4: optional i32 type;
  5: optional i32 image_id;
  6: optional list<UpdateGeneralAttributeResponse> attrList;
  7: optional list<UpdateGeneralAttributeResponse> nextAttrList;
  8: optional list<QX8_ResourceResponse> itemConditionList;
  9: required i32 nextStarLvl;
  10: optional i32 nextShow_star;
  11: optional i32 nextType;
  12: optional i32 nextImage_id;
  13: optional list<StudySkill> special_addStr;
} (qx.role = "element")

struct ChildrenCultureInfo {
  1: optional i32 children_id;
  2: required i32 level;
  3: required i32 allLevel;
  4: optional list<UpdateGeneralAttributeResponse> attrList;
  5: optional list<QX8_ResourceResponse> itemConditionList;
  6: optional string title;
  7: optional byte state;
} (qx.role = "element")

struct StudySkill {
  1: optional byte skill_type;
  2: optional i32 skill_id;
  3: optional string skill_name;
  4: optional string desc;
  5: optional i32 skill_icon;
  6: optional i32 general_id;
  7: optional list<QX8_ResourceResponse> resourceList;
  8: optional string details;
  9: optional byte state;
  10: optional i32 children_id;
  11: optional i32 starLvl;
} (qx.role = "element")

struct ChildrenData {
  1: required i32 id;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 image;
  5: optional i32 level;
  6: optional i32 maxLevel;
  7: optional byte state;
  8: optional i32 knowledge;
  9: optional i32 maxKnowledge;
  10: optional list<string> attrList;
  11: optional i32 sex;
} (qx.role = "element")

struct ChildrenInfo {
  1: required i32 id;
  2: optional string skipStr;
  3: optional string relationship;
  4: optional QX8_GeneralResponse childrenData;
} (qx.role = "element")

struct Teacher {
  1: optional i32 general_id;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 image;
  5: optional i32 trait;
  6: optional list<StudySkill> studySkillList;
} (qx.role = "element")
