// Every shape a decoder meets: nesting (also of itself), lists, sets, maps with list values,
// record keys, texts, doubles, enums.

enum Kind { A = 1, B = 2 }

struct Leaf {
  1: required i32 id;
  2: optional string text;
  3: optional double ratio;
  4: optional Kind kind;
}

struct Tree {
  1: required byte respType;
  2: optional list<Leaf> leaves;
  3: optional map<i32, list<Leaf>> groups;
  4: optional map<Leaf, string> byLeaf;
  5: optional set<string> tags;
  6: optional list<list<i64>> grid;
  7: optional Tree child;
  8: optional map<string, map<i16, bool>> flags;
  9: required Leaf head;
  10: optional binary blob;
}
