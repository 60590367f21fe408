struct FriendsRequest {
  1: required byte reqType;
  2: optional i32 user_id;
  3: optional string userName;
  4: optional string chatMsg;
  5: optional byte friendType;
  6: optional list<i32> user_id_list;
} (qx.role = "request", qx.type = "73")

struct FriendResponse {
  1: required byte friendType;
  2: required i32 user_id;
  3: required string userName;
  4: required i32 icon;
  5: required i32 playerLevel;
  6: required byte sex;
  7: required byte state;
  8: required bool isOnLine;
  10: optional string user_desc;
  11: optional i32 fighting;
  12: optional i32 topping;
  13: optional ChatResponse chatInfo;
  14: optional i32 title_icon1;
  15: optional i32 title_icon2;
  16: optional i32 title_icon3;
  17: optional i32 unread;
  18: optional byte tarAddFriendType;
  19: optional map<i32, i32> titleMap;
  20: optional i64 fighting_long;
} (qx.role = "response", qx.type = "153")

struct MyFriendsResponse {
  1: required byte respType;
  2: required i32 focusOnNum;
  3: required i32 maxFocusOnNum;
  4: required i32 fansNum;
  5: optional list<FriendResponse> friendList;
  6: optional list<FriendResponse> brackFriendList;
  7: optional list<FriendResponse> queryFriendList;
  8: optional byte friendType;
  9: optional list<ChatResponse> chatResponseList;
  10: optional i32 user_id;
} (qx.role = "response", qx.type = "154")

struct QueryPlayerDetailRequest {
  1: required byte reqType;
  2: optional i32 user_id;
  3: optional i32 generalId;
  4: optional i64 user_id_long;
  5: optional byte embattle_type;
  6: optional byte generalType;
} (qx.role = "request", qx.type = "72")

struct QueryPlayerDetailResponse {
  1: optional byte respType;
  2: required i32 user_id;
  3: optional string userName;
  4: optional i32 fighting;
  6: optional i32 icon;
  7: optional i32 level;
  8: optional string clan_name;
  9: optional string clan_ranking_name;
  10: optional string nobilityName;
  11: optional string serverName;
  12: optional list<UpdatePlayerAttributeResponse> attributeList;
  13: optional list<QX8_GeneralResponse> generalList;
  14: optional bool is_friend;
  15: optional i32 official_icon;
  16: optional list<string> desc_list;
  17: optional byte isPrivilegeCard;
  18: optional FriendResponse friend;
  19: optional string userLocation;
  20: optional i64 fighting_long;
  21: optional string badgeName;
} (qx.role = "response", qx.type = "569")
