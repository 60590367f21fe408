struct GiftInfo {
  1: optional i32 id;
  2: optional string name;
  3: optional list<QX8_ResourceResponse> resourceList;
  4: optional string finiteDesc;
  5: optional i32 downTime;
  6: optional string priceDesc;
  7: optional string usePriceDesc;
  8: optional byte isNew;
  9: optional byte state;
  10: optional string qualityColor;
  11: optional i32 price;
  12: optional i32 goodsId;
  13: optional byte type;
  14: optional byte batch_state;
  15: optional i32 maxBuyNum;
} (qx.role = "element")

struct GiftShopGroup {
  1: optional i32 id;
  2: optional string name;
  3: optional list<GiftInfo> giftInfoList;
  4: optional string title;
} (qx.role = "element")
