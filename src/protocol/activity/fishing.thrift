struct QX8_FishingRequest {
  1: required byte reqType;
  2: optional i32 index;
  3: optional i32 fish_type;
} (qx.role = "request", qx.type = "250")

struct QX8_FishingResponse {
  1: optional byte reqType;
  2: optional list<FishingInfo> fishingInfoList;
  3: optional list<FishingNumberRewardInfo> rewardInfoList;
  4: optional i32 times;
  5: optional i32 fishNumber;
  6: optional i32 fish_icon;
  7: optional i32 map_icon;
  8: optional i32 back_image;
  9: optional map<i32, i32> updateFishing;
  10: optional string desc;
  11: optional string top_desc;
  12: optional string reward_desc;
  13: optional string unit_desc;
  14: optional byte state;
} (qx.role = "response", qx.type = "571")

struct FishingInfo {
  1: required i32 index;
  2: optional i32 fishNumber;
  3: optional string percentage;
  4: optional i32 fishIcon;
} (qx.role = "element")

struct FishingNumberRewardInfo {
  1: required i32 id;
  2: required i32 fishNumber;
  3: optional i32 state;
  4: optional i32 icon;
  5: optional list<QX8_ResourceResponse> reserveResource;
} (qx.role = "element")
