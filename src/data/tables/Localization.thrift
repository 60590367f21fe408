/** Bound texts: bind id to (language id to text). */
struct LocalizationData {
  1: required map<i32, map<i32, string>> items;
  2: required map<string, i32> languages;
}

/** One language offered to the player. */
struct QXI18NItem {
  1: required i32 id;
  2: required string simpleName;
  3: required string nameText;
}

struct QXI18NItemList {
  1: required map<i32, QXI18NItem> items;
  2: optional i32 defaultLang;
}
