struct QX8_BannerRequest {
  1: optional byte reqType;
  2: optional i32 banner_id;
} (qx.role = "request", qx.type = "162")

struct QX8_BannerAllResponse {
  1: optional byte respType;
  2: optional list<QX8_BannerResponse> bannerResponseList;
  3: optional i32 banner_id;
  4: optional i32 banner_level;
  5: optional i32 exp;
  6: optional QX8_BannerResponse bannerResponse;
} (qx.role = "response", qx.type = "323")

struct QX8_BannerResponse {
  1: optional i32 banner_id;
  2: optional string banner_name;
  3: optional byte trait;
  4: optional i32 banner_icon;
  5: optional i32 upgrade_image;
  8: optional i32 upgrade_exp;
  9: optional i32 max_exp;
  11: optional string probability_desc;
  12: optional list<QX8_BannerLevelResponse> bannerList;
  13: optional string skill_desc;
  14: optional i32 next_banner_id;
} (qx.role = "element")

struct QX8_BannerLevelResponse {
  1: optional i32 banner_id;
  6: optional i32 level;
  10: optional string add_desc;
  12: optional list<QX8_ResourceResponse> resourceList;
  13: optional i32 requiredLevel;
} (qx.role = "element")
