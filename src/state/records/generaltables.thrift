// The general information and talk tables: display data of generals and their speech lines.

/** Display data of one general. */
struct GeneralInfoItem {
  1: required i32 generalId;
  2: optional string generalName;
  3: optional i32 image;
  4: optional string desc;
} (qx.role = "element")

struct GeneralInfoItemList {
  1: required map<i32, GeneralInfoItem> items;
} (qx.role = "element")

/** The lines of one talk event: own side and enemy side, each by flag id. */
struct GeneralTalkItem {
  1: required i16 eventId;
  2: optional map<i32, list<string>> generalTalkMsg;
  3: optional i16 rate;
  4: optional i16 duration;
  5: optional map<i32, list<string>> generalTalkEnemyMsg;
} (qx.role = "element")

struct GeneralTalkItemList {
  1: required map<i16, GeneralTalkItem> items;
} (qx.role = "element")
