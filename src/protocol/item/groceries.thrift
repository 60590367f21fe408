struct QX8_GroceriesShopRequest {
  1: required byte reqType;
  2: optional i32 shop_type;
  3: optional i32 id;
  4: optional i32 buyNum;
} (qx.role = "request", qx.type = "190")

struct QX8_GroceriesShopResponse {
  1: required byte respType;
  2: optional string shopName;
  3: optional i32 images;
  4: optional i32 times;
  5: optional string desc;
  6: optional list<QX8_GroceriesShopInfoResponse> shopInfoList;
  7: optional QX8_GroceriesShopInfoResponse shopInfo;
  8: optional string timeDesc;
  9: optional i32 consumeIcon;
  10: optional i32 shop_type;
  11: optional string integralDesc;
  12: optional i32 consumeNum;
  13: optional string consumeDesc;
} (qx.role = "response", qx.type = "563")

struct QX8_GroceriesShopInfoResponse {
  1: required i32 id;
  2: optional QX8_ResourceResponse resource;
  3: optional bool isRarity;
  4: optional bool isSaleOff;
  5: optional string discount_num;
  6: optional string discount_show;
  7: optional byte type;
  8: optional string buttonFlag;
} (qx.role = "element")
