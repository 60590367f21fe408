// Representative records for the generic record tests: every kind, nesting, containers,
// the departures the groups rely on.

enum Colour { RED = 1, GREEN = 2, delete = 7 }

struct Item {
  1: required i32 id;
  2: optional string name;
} (qx.role = "element")

struct Empty {
}

/** A server as the login records carry it. */
struct Server {
  1: required i32 server_id;
  2: required string server_name;
  3: required byte state;
  6: required bool isHasRole;
  7: optional bool isNewServer;
} (qx.role = "response", qx.type = "2")

struct Account {
  1: required string userName;
  2: required string password (qx.text = "hide");
  3: optional i32 respType;
  4: optional string email;
} (qx.role = "response", qx.type = "4")

// Declared out of id order; required fields after optional ones.
struct Mixed {
  3: optional i16 small;
  1: required i64 big;
  2: optional double ratio;
  5: required Item item;
  4: optional Colour colour;
  6: optional binary blob;
} (qx.role = "request", qx.type = "9")

struct Bag {
  1: optional list<i32> numbers;
  2: optional list<Item> items;
  3: optional map<i32, string> names;
  4: optional map<string, list<Item>> groups;
  5: optional set<i32> unique;
  6: optional map<Item, list<i32>> byItem;
  7: optional list<list<string>> nested;
  8: optional list<bool> flags;
  9: required list<string> tags;
}

// C++ keywords and capitals as wire names; a property named like another record class.
struct Keywords {
  1: optional i32 class;
  2: optional string delete;
  3: optional bool new;
  4: optional i32 ResType;
  5: optional Item Item;
  6: optional Empty Empty;
  7: optional i32 Isset;
}

// Nests itself, for the depth limit.
struct Node {
  1: optional Node child;
  2: optional i32 value;
}
