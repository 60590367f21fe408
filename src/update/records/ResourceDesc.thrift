/** A display name and description for a resource, keyed by its icon id. */
struct ResourseDes {
  1: required i32 resId;
  2: optional string idName;
  3: optional string description;
} (qx.role = "element")

struct ResourseDesList {
  1: required list<ResourseDes> items;
} (qx.role = "element")

/** One resource file: its name, file type and hash. */
struct QXResItem {
  1: optional string name;
  2: optional string fileType;
  3: optional string hash;
} (qx.role = "element")

struct QXResItemList {
  1: required map<string, QXResItem> items;
} (qx.role = "element")
