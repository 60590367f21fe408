struct UIHintResponse {
  1: required byte showType;
  2: required i32 uiID;
  3: required i32 index;
  4: optional string warningContent;
  5: optional string icon;
  6: optional i32 modelID;
} (qx.role = "response", qx.type = "75")

struct UIHintListResponse {
  1: required list<UIHintResponse> uiHintList;
  2: optional i32 award_id;
  3: required i32 uiID;
} (qx.role = "response", qx.type = "111")

struct PlayerUpgradeHintListResponse {
  1: optional i32 new_level;
  2: optional list<QX8_ResourceResponse> awardResourceList;
  3: optional string desc;
  4: optional i32 icon;
  5: optional string ui_id;
  6: optional list<string> clanFingInfo;
} (qx.role = "response", qx.type = "254")

struct UpdateHintResponse {
  1: optional i32 id;
  2: optional i32 num;
  3: optional bool clickDispear;
} (qx.role = "element")

struct UpdateHintListResponse {
  1: optional list<UpdateHintResponse> hintList;
} (qx.role = "response", qx.type = "237")

struct SystemAnnouncesResponse {
  1: optional string content;
  2: optional string allServerContent;
  3: optional string newServerContent;
  4: optional ClanNoticeListResponse clanNoticeList;
} (qx.role = "response", qx.type = "137")

struct PushRequest {
  1: required byte reqType;
  2: optional string cid (qx.text = "hide");
  3: optional i32 push_id;
  4: optional byte state;
} (qx.role = "request", qx.type = "131")

struct PushResponse {
  1: required i32 push_id;
  2: required string push_content;
  3: required string push_time;
  4: required byte state;
  5: required byte type;
} (qx.role = "element")

struct PushListResponse {
  1: optional list<PushResponse> pushResponselist;
  2: optional list<PushResponse> checkResponselist;
} (qx.role = "response")

struct IconResponse {
  1: required byte state;
  2: optional byte activityId;
  3: optional i32 cd_time;
  4: optional i32 icon;
  5: optional string msg;
  6: required i32 operation_id;
} (qx.role = "response", qx.type = "136")

struct IconListResponse {
  1: required list<IconResponse> iconList;
} (qx.role = "response", qx.type = "135")
