struct QX8_BagResponse {
  1: required i32 instanceID;
  2: required i32 ownerUserID;
  3: required i32 itemId;
  4: required byte type;
  5: required i32 nums;
  6: required i32 index;
  7: required byte containerType;
  8: optional QX8_ItemDetailResponse itemDetail;
  9: required i32 generalID;
  10: optional byte isNew;
  11: optional i64 effectiveTime;
  12: optional i32 synthesis_num;
  13: optional map<i32, i32> combineMap;
} (qx.role = "element")
