struct FamousGeneralRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 parent_general_id;
  4: optional i32 award_id;
  5: optional i32 clear_up_time;
} (qx.role = "request", qx.type = "165")

struct FamousGeneralResponse {
  1: optional byte reqType;
  2: optional list<FamousGeneral> famousGeneralList;
  3: optional i32 times;
  4: optional i32 max_times;
  5: optional FamousGeneral famousGeneral;
  6: optional i32 dungeon_id;
} (qx.role = "response", qx.type = "326")

struct FamousGeneral {
  1: required i32 general_id;
  2: required string general_name;
  3: required string general_desc;
  4: required i32 image_id;
  7: optional list<ChildFamousGeneral> childFamousGeneralList;
  8: optional list<QX8_AwardBoxRensponse> awardBoxList;
  9: optional i32 requiredLevel;
  10: optional bool isOpen;
} (qx.role = "element")

struct QX8_AwardBoxRensponse {
  1: required i32 award_id;
  2: required i32 award_icon;
  3: required string award_name;
  4: required byte state;
  5: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")
