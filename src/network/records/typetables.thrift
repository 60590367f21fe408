struct RequestItem {
  1: required i16 id;
  2: required string clsName;
} (qx.role = "element")

struct RequestItemList {
  1: required map<i16, RequestItem> items;
} (qx.role = "element")

struct ResponseItem {
  1: required i16 id;
  2: required string clsName;
} (qx.role = "element")

struct ResponseItemList {
  1: required map<i16, ResponseItem> items;
} (qx.role = "element")
