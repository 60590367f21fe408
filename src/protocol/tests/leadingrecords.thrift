struct LeadRequest {
  1: required byte reqType;
  2: optional i32 activityId;
  3: required string name;
} (qx.role = "request")

struct LeadOptional {
  1: optional i32 first;
  2: required i32 second;
  3: optional i32 third;
}
