// recordgen: tostring=plain

struct ClanFightPointResponse {
  1: required i32 point_id;
  2: optional string pointName;
  3: optional string description;
  5: optional i32 clan_id;
  6: optional i32 level;
  7: optional byte pointType;
  8: optional i32 pointIcon;
  9: optional byte state;
  10: optional byte fightLineNum;
  11: optional bool fireEffect;
  12: optional bool mass;
  13: optional i32 attack_troops;
  14: optional i32 defend_troops;
  15: optional i32 npc_num;
  16: optional i32 npc_max_num;
  17: optional i32 time;
  18: optional map<byte, list<ClanFightTroopsResponse>> attackTroopsMap;
  19: optional map<byte, list<ClanFightTroopsResponse>> defendTroopsMap;
  20: optional string eventName;
  21: optional bool isLink;
  22: optional i32 cdTime;
  23: optional i32 firstFightAwardIcon;
  24: optional bool isCanReceiveAward;
  25: optional list<QX8_ResourceResponse> listAward;
  26: optional i32 btnCDTime;
  27: optional i32 showHelpCDTime;
  28: optional bool isShowFirstFightAwardMenu;
  29: optional bool isMaskEventNpc;
  30: optional ClanFightPointLeader attackLeader;
  31: optional ClanFightPointLeader defendLeader;
  32: optional i32 instanceId;
  33: optional list<ClanFightPointLeader> attackLeaderList;
  34: optional i32 garrison_players;
  35: optional i32 garrison_troops;
  36: optional i32 official_num;
  37: optional i32 official_max;
  38: optional i32 mercenary_num;
  39: optional i32 mercenary_max;
  40: optional string officalName;
  41: optional string pointFightingDesc;
  42: optional i32 attackNumber;
  43: optional i32 defendNumber;
  44: optional i32 templateID;
} (qx.role = "element")
