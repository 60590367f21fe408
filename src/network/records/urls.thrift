struct QXAddress {
  1: required string ip;
  2: optional i32 port;
  3: optional bool isIP;
} (qx.role = "element")

struct QXURL {
  1: required string url;
  2: optional list<QXAddress> address;
  3: optional i32 areaId;
  4: optional string title;
} (qx.role = "element")

struct QXURLItem {
  1: required i32 id;
  2: required QXURL appInfo;
  3: required QXURL login;
  4: optional QXURL agreement;
  5: optional QXURL announcement;
  6: optional QXURL appInfoV2;
  7: optional QXURL payOrder;
  8: optional QXURL agreementV2;
  9: optional QXURL appInfoV3;
  10: optional QXURL md5Info;
  11: optional list<QXURL> logins;
} (qx.role = "element")

struct QXURLItemList {
  1: required map<i32, QXURLItem> items;
  2: optional i32 defaultId;
  3: optional QXURL iosVerCheckUrl;
  4: optional i32 iosForceId;
} (qx.role = "element")
