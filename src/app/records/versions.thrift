/** One table of the index: its name and where its file lies. */
struct VersionItem {
  1: required string versionName;
  2: optional string versionType;
  3: optional string downloadTip;
  4: optional string currentVersion;
  5: optional string lastestVersion;
  6: optional string assetPath;
  7: optional string localPath;
  8: optional string urlPath;
  9: optional string unzipPath;
  10: optional bool additionUpdate;
  11: optional bool needUpdate;
  12: optional string dataPath;
  13: optional bool valid;
} (qx.role = "element")

/** The table index, with the configuration version of the set. */
struct VersionItemList {
  1: required list<VersionItem> items;
  2: optional string version;
} (qx.role = "element")
