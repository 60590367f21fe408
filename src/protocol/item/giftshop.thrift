struct QX8_GiftShopRequest {
  1: required byte reqType;
  2: optional i32 giftShopId;
  3: optional i32 giftId;
  4: optional i32 id;
  5: optional i32 type;
  6: optional i32 num;
} (qx.role = "request", qx.type = "194")

struct QX8_GiftShopResponse {
  1: required byte respType;
  2: optional i32 giftShopId;
  3: optional list<GiftInfo> giftInfoList;
  4: optional string name;
  5: optional QX8_ResourceResponse myResource;
  6: optional i32 image;
  7: optional i32 selectedGiftShopId;
  8: optional string desc;
  9: optional list<GiftShopGroup> giftShopGroupList;
  10: optional i32 id;
  11: optional i32 groupId;
  12: optional list<QX8_ResourceResponse> myResourceList;
} (qx.role = "response", qx.type = "565")
