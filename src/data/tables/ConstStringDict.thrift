/** The constant dictionary's table: numeric ids to texts, numbers, lists and small maps. */
struct ConstStringDict {
  1: required string version;
  2: optional map<i32, string> strDicts;
  3: optional map<i32, list<string>> strLDicts;
  4: optional map<i32, map<i32, string>> strDDicts;
  5: optional map<i32, list<i32>> i32LDicts;
  6: optional map<i32, map<i32, i32>> i32DDicts;
  7: optional map<i32, i32> i32Dicts;
  8: optional map<i32, map<i32, i64>> i64DDicts;
}
