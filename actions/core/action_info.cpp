// The factory table's fixed fields.
#include "actions/core/action_info.h"

namespace {

// id, group, page template, name and description ids (0: literal texts).
constexpr ACTION_INFO kInfo[kActionTypeCount] = {
    {0, 0, 532, 1068, 1069, nullptr, nullptr},
    {1, 0, 542, 1032, 1033, nullptr, nullptr},
    {2, 0, 529, 1065, 1066, nullptr, nullptr},
    {3, 0, 296, 1062, 1063, nullptr, nullptr},
    {4, 0, 530, 1059, 1060, nullptr, nullptr},
    {5, 1, 533, 1056, 1057, nullptr, nullptr},
    {6, 1, -1, 1054, 1055, nullptr, nullptr},
    {7, 1, -1, 1070, 1071, nullptr, nullptr},
    {8, 1, -1, 1080, 1081, nullptr, nullptr},
    {9, 1, -1, 1030, 1031, nullptr, nullptr},
    {10, 1, -1, 1028, 1029, nullptr, nullptr},
    {11, 0, -1, 1002, 1003, nullptr, nullptr},
    {12, 0, -1, 1052, 1053, nullptr, nullptr},
    {13, 0, -1, 1050, 1051, nullptr, nullptr},
    {14, 0, 561, 1000, 1001, nullptr, nullptr},
    {15, 0, -1, 1016, 1017, nullptr, nullptr},
    {16, 0, -1, 1014, 1015, nullptr, nullptr},
    {17, 0, -1, 1012, 1013, nullptr, nullptr},
    {18, 2, 534, 1048, 1049, nullptr, nullptr},
    {19, 2, 535, 1045, 1046, nullptr, nullptr},
    {20, 2, -1, 1007, 1008, nullptr, nullptr},
    {21, 2, 547, 1010, 1011, nullptr, nullptr},
    {22, 3, 536, 1042, 1043, nullptr, nullptr},
    {23, 3, 543, 1026, 1027, nullptr, nullptr},
    {24, 3, 541, 1035, 1036, nullptr, nullptr},
    {25, 3, 541, 1022, 1023, nullptr, nullptr},
    {26, 3, 540, 1038, 1039, nullptr, nullptr},
    {27, 3, 545, 1019, 1020, nullptr, nullptr},
    {28, 3, 564, 1077, 1078, nullptr, nullptr},
    {29, 3, 551, 1004, 1005, nullptr, nullptr},
    {30, 0, -1, 1075, 1076, nullptr, nullptr},
    {31, 0, 27284, 1082, 1083, nullptr, nullptr},
    {32, 1, -1, 1086, 1087, nullptr, nullptr},
    {33, 2, 27310, 1089, 1090, nullptr, nullptr},
    {34, 0, 27368, 1091, 1092, nullptr, nullptr},
    {35, 3, 27440, 1094, 1095, nullptr, nullptr},
    {36, 3, 27441, 1097, 1098, nullptr, nullptr},
    {37, 3, 27449, 1100, 1101, nullptr, nullptr},
    {38, 1, -1, 1102, 1103, nullptr, nullptr},
    {39, 1, -1, 1104, 1105, nullptr, nullptr},
    {40, 0, 27473, 0, 0, "Clean Up", "Clean Up Paths"},
};

}  // namespace

// The bounds check comes first: -1 or 41 give null instead of a read past the table. Each entry's
// first field equals its index, so the entry returned carries the id asked for. The pointer is to
// a constant table of static storage, valid for the whole program and never to be freed. A page
// template of -1 marks the ids with no parameter page, and groups run 0..3 as the kActionGroup
// constants. Entry 40 alone has name and description ids of 0 and carries literal texts instead.
const ACTION_INFO* FindActionInfo(int32_t type) {
  if (type < 0 || type >= kActionTypeCount) return nullptr;
  return &kInfo[type];
}
