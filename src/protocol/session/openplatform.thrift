struct QX8_OpenPlatformRequest {
  1: required byte reqType;
  2: optional i32 platformId;
} (qx.role = "request", qx.type = "238")

struct QX8_OpenPlatformResponse {
  1: required byte respType;
  2: optional list<OpenPlatform> openPlatformList;
  3: optional OpenPlatform openPlatform;
} (qx.role = "response", qx.type = "403")

struct OpenPlatform {
  1: optional i32 platformId;
  2: optional string platformName;
  3: optional i32 icon;
  4: optional byte state;
  5: optional string platformUrl;
} (qx.role = "element")

struct QX8_QQHallRequest {
  1: required byte reqType;
  2: optional i32 hallID;
  3: optional i32 buttonID;
} (qx.role = "request", qx.type = "245")

struct QX8_QQHallResponse {
  1: optional byte respType;
  2: optional list<QX8_QQHallbutton> hallButtonList;
  3: optional list<QX8_QQHall> hallList;
  4: optional i32 buttonID;
  5: optional map<i32, string> url;
} (qx.role = "response")

struct QX8_QQHallbutton {
  1: required i32 buttonID;
  2: optional string buttonName;
  3: optional i32 icon;
  4: optional string desc;
} (qx.role = "element")

struct QX8_QQHall {
  1: required i32 hallID;
  2: optional string hallName;
  3: optional byte hallState;
  4: optional list<HoverResource> hoverList;
  5: optional string gotoCmd;
} (qx.role = "element")

struct QX8_PlayerBigFunRequest {
  1: required byte reqType;
  2: optional i32 bigFunType;
  3: optional i32 id;
} (qx.role = "request", qx.type = "244")

struct QX8_PlayerBigFunResponse {
  1: required byte reqType;
  2: optional BigFunLeftResource leftResource;
  3: optional BigFunRightResource rightResource;
  4: optional i32 bigFunValue;
  5: optional i32 bigFunType;
  6: optional string cmd;
  7: optional i32 openBigFunType;
} (qx.role = "response")

struct BigFunLeftResource {
  1: optional i32 investId;
  2: optional HoverResource investResource;
  3: optional byte investGet;
  4: optional string investName;
  5: optional i32 weekId;
  6: optional list<HoverResource> weekResources;
  7: optional byte weekGet;
  8: optional string weekName;
  9: optional i32 outOfPrintId;
  10: optional list<HoverResource> outOfPrintResources;
  11: optional byte outOfPrintGet;
  12: optional string outOfPrintName;
  13: optional string investCmd;
} (qx.role = "element")

struct BigFunRightResource {
  1: optional i32 ticketId;
  2: optional HoverResource ticketResource;
  3: optional byte ticketGet;
  4: optional string ticketName;
  5: optional i32 seniorId;
  6: optional HoverResource seniorResources;
  7: optional byte seniorGet;
  8: optional string seniorName;
  9: optional i32 shareId;
  10: optional HoverResource shareResource;
  11: optional byte shareGet;
  12: optional string shareName;
  13: optional i32 birthdayId;
  14: optional HoverResource birthdayResources;
  15: optional byte birthdayGet;
  16: optional string birthdayrName;
  17: optional i32 customerServiceId;
  18: optional HoverResource customerServiceResources;
  19: optional byte customerServiceGet;
  20: optional string customerName;
} (qx.role = "element")

struct QX8_PlayerYYWeChatRequest {
  1: required byte reqType;
  2: optional i32 type_id;
} (qx.role = "request")

struct QX8_PlayerYYWeChatResponse {
  1: required byte respType;
  2: optional list<QX8_ResourceResponse> itemResource;
  3: optional map<string, string> phoneMap;
} (qx.role = "response")
