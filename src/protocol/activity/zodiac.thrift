struct QX8_ZodiacRequset {
  1: required byte reqType;
  2: optional i32 questID;
  3: optional i32 id;
} (qx.role = "request", qx.type = "207")

struct QX8_ZodiacResponse {
  1: required byte respType;
  2: optional string name;
  3: optional i32 bgImage;
  4: optional i32 sceneImage;
  5: optional list<ZodiacAwardResponse> zodiacAwardList;
  6: optional i32 progressNum;
  7: optional list<SpecialGoodsResponse> specialGoodsList;
  8: optional i32 awardIcon;
  9: optional list<QX8_ResourceResponse> awardList;
  10: optional string awardName;
  11: optional string buttonName;
  12: optional i32 haveNum;
} (qx.role = "response", qx.type = "371")

struct ZodiacAwardResponse {
  1: required i32 required_num;
  2: required byte state;
  3: optional list<QX8_ResourceResponse> listAward;
  4: optional i32 awardBoxIcon;
} (qx.role = "element")

struct SpecialGoodsResponse {
  1: optional i32 id;
  2: optional QX8_ResourceResponse resource;
  3: optional i32 countdown;
} (qx.role = "element")
