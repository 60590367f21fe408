struct QX8_ShopRequest {
  1: required byte reqType;
  2: optional byte shop_type;
  3: optional i32 id;
  4: optional i32 site;
} (qx.role = "request", qx.type = "171")

struct QX8_ShopResponse {
  1: required byte respType;
  2: optional list<QX8_ShopInfoResponse> shopList;
  3: optional i32 times;
  4: optional QX8_ResourceResponse refreshResource;
  7: optional list<QX8_ShopTypeResponse> shopTypeList;
  8: optional i32 free_refresh_num;
  9: optional i32 max_free_refresh_num;
  10: optional map<i32, string> groupMap;
  11: optional map<i32, list<QX8_ResourceResponse>> consumeMap;
  12: optional QX8_ShopTypeResponse shopType;
  13: optional i32 blacksmith_level;
  14: optional i32 blacksmith_exp;
  15: optional i32 blacksmith_max;
  16: optional list<QX8_ResourceResponse> onekeyConsume;
} (qx.role = "response", qx.type = "420")

struct QX8_ShopTypeResponse {
  1: required byte shop_type;
  2: required string name;
  3: required i32 image;
  4: optional list<QX8_ResourceResponse> consumeResource;
} (qx.role = "element")

struct QX8_ShopInfoResponse {
  1: required i32 id;
  2: optional list<QX8_ResourceResponse> consumeResource;
  4: optional QX8_ResourceResponse resource;
  5: optional byte state;
  6: optional bool isRarity;
  7: optional bool isSaleOff;
  10: optional i32 discount_show;
  11: optional i32 qualityType;
  12: optional i32 site;
  13: optional string qualityBackImg;
} (qx.role = "response", qx.type = "421")
