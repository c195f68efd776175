// Dialog and control identifiers. Code and tests find every control by these
// numbers (the builder names each widget after its ID), so they are the one
// vocabulary shared by the dialog templates and the classes built on them.
// Identifiers repeat across dialogs (1094 is a combo in five of them): each
// name below says which dialog it belongs to.
#pragma once

namespace kweave::res {

// Results of a modal run and the IDs of the standard OK and Cancel buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
// Static texts that nothing refers to.
inline constexpr int IDC_STATIC = -1;

// Dialogs.
inline constexpr int IDD_SCAN_PAGE = 102;
inline constexpr int IDD_TX_SETUP = 129;
inline constexpr int IDD_RX_SETUP = 130;
inline constexpr int IDD_TX_UPGRADE = 131;
inline constexpr int IDD_RX_UPGRADE = 134;
inline constexpr int IDD_CHANGE_NAME = 152;
inline constexpr int IDD_MODE_PAGE = 153;
inline constexpr int IDD_SAVE_MODE = 154;
inline constexpr int IDD_OKCANCLE = 155;
inline constexpr int IDD_OK = 156;
inline constexpr int IDD_SETUP_IP = 162;

// Other resources.
inline constexpr int IDI_APP_ICON = 150;
inline constexpr int IDB_ROW_HEIGHT = 151;

// OK (156), ConfirmDialog (155), Change Name (152).
inline constexpr int IDC_OK_MESSAGE = 1142;
inline constexpr int IDC_OKCANCLE_MESSAGE = 1141;
inline constexpr int IDC_CHANGE_NAME_EDIT = 1131;

// Device Scan Page (102).
inline constexpr int IDC_SCAN_PROGRESS = 1000;
inline constexpr int IDC_SCAN_TIME = 1001;
inline constexpr int IDC_SCAN_START = 1002;
inline constexpr int IDC_SCAN_TX_GROUP = 1005;
inline constexpr int IDC_SCAN_RX_GROUP = 1006;
inline constexpr int IDC_SCAN_TX_SETUP = 1127;
inline constexpr int IDC_SCAN_RX_SETUP = 1128;
inline constexpr int IDC_SCAN_TX_LIST = 1129;
inline constexpr int IDC_SCAN_RX_LIST = 1130;
inline constexpr int IDC_SCAN_UPDATE = 1143;
inline constexpr int IDC_SCAN_MODE_COMBO = 1094;
// Cell combos created over the scan page's lists on first use.
inline constexpr int IDC_SCAN_TX_CELL_COMBO = 754;
inline constexpr int IDC_SCAN_RX_CELL_COMBO = 756;

// Pre edit mode page (153).
inline constexpr int IDC_MODE_RX_LIST = 1132;
inline constexpr int IDC_MODE_TX_LIST = 1133;
inline constexpr int IDC_MODE_SAVE = 1134;
inline constexpr int IDC_MODE_DELETE = 1135;
inline constexpr int IDC_MODE_RX_GROUP = 1136;
inline constexpr int IDC_MODE_TX_GROUP = 1137;
inline constexpr int IDC_MODE_NAME = 1139;
inline constexpr int IDC_MODE_COMBO = 1094;
inline constexpr int IDC_MODE_TX_CELL_COMBO = 1010;
inline constexpr int IDC_MODE_RX_CELL_COMBO = 1012;

// Save Mode (154).
inline constexpr int IDC_SAVE_MODE_NAME = 1140;

// Tx Setup Page (129).
inline constexpr int IDC_TX_NAME_LABEL = 1010;
inline constexpr int IDC_TX_IP_LABEL = 1011;
inline constexpr int IDC_TX_VIDEO_LOCK_LABEL = 1016;
inline constexpr int IDC_TX_HDCP_LABEL = 1017;
inline constexpr int IDC_TX_DEVICE_LIST = 1034;
inline constexpr int IDC_TX_IP_ADDRESS = 1037;
inline constexpr int IDC_TX_NETMASK = 1038;
inline constexpr int IDC_TX_GATEWAY = 1039;
inline constexpr int IDC_TX_DHCP = 1042;
inline constexpr int IDC_TX_BITRATE_FHD = 1043;
inline constexpr int IDC_TX_BITRATE_HD = 1044;
inline constexpr int IDC_TX_BITRATE_SD = 1045;
inline constexpr int IDC_TX_DOWNSCALE_FHD = 1046;
inline constexpr int IDC_TX_DOWNSCALE_HD = 1047;
inline constexpr int IDC_TX_BITRATE_FHD_LABEL = 1049;
inline constexpr int IDC_TX_OUTPUT_PATH = 1050;
inline constexpr int IDC_TX_BAUD_RATE = 1054;
inline constexpr int IDC_TX_UPDATE = 1055;
inline constexpr int IDC_TX_IP_VALUE = 1057;
inline constexpr int IDC_TX_VIDEO_LOCK_VALUE = 1061;
inline constexpr int IDC_TX_HDCP_VALUE = 1063;
inline constexpr int IDC_TX_LAN_LABEL = 1064;
inline constexpr int IDC_TX_LAN_VALUE = 1065;
inline constexpr int IDC_TX_MAC = 1066;
inline constexpr int IDC_TX_NAME_VALUE = 1067;
inline constexpr int IDC_TX_GROUP_ID = 1068;
inline constexpr int IDC_TX_REBOOT = 1088;
inline constexpr int IDC_TX_DEVICE_NAME = 1089;
inline constexpr int IDC_TX_DEVICE_NAME_GROUP = 1090;
inline constexpr int IDC_TX_STREAMING_MODE = 1094;
inline constexpr int IDC_TX_VERSION_VALUE = 1095;
inline constexpr int IDC_TX_ENCODER_VERSION_VALUE = 1096;
inline constexpr int IDC_TX_FIRMWARE_UPGRADE = 1102;
inline constexpr int IDC_TX_FACTORY_RESET = 1124;

// Rx Setup Page (130).
inline constexpr int IDC_RX_SELECTION_GROUP = 1024;
inline constexpr int IDC_RX_INFO_GROUP = 1026;
inline constexpr int IDC_RX_NAME_LABEL = 1027;
inline constexpr int IDC_RX_IP_LABEL = 1028;
inline constexpr int IDC_RX_DEVICE_LIST = 1035;
inline constexpr int IDC_RX_NAME_VALUE = 1069;
inline constexpr int IDC_RX_IP_VALUE = 1070;
inline constexpr int IDC_RX_LAN_LABEL = 1071;
inline constexpr int IDC_RX_LAN_VALUE = 1072;
inline constexpr int IDC_RX_VIDEO_LOCK_LABEL = 1073;
inline constexpr int IDC_RX_VIDEO_LOCK_VALUE = 1074;
inline constexpr int IDC_RX_HDCP_LABEL = 1075;
inline constexpr int IDC_RX_HDCP_VALUE = 1076;
inline constexpr int IDC_RX_UPDATE = 1077;
inline constexpr int IDC_RX_IP_ADDRESS = 1078;
inline constexpr int IDC_RX_NETMASK = 1079;
inline constexpr int IDC_RX_GATEWAY = 1080;
inline constexpr int IDC_RX_DHCP = 1081;
inline constexpr int IDC_RX_GROUP_ID = 1082;
inline constexpr int IDC_RX_SCREEN_MODE = 1085;
inline constexpr int IDC_RX_MAC = 1086;
inline constexpr int IDC_RX_BAUD_RATE = 1087;
inline constexpr int IDC_RX_DEVICE_NAME = 1091;
inline constexpr int IDC_RX_REBOOT = 1092;
inline constexpr int IDC_RX_TX_DEVICE_IP_VALUE = 1093;
inline constexpr int IDC_RX_OSD_MODE = 1094;
inline constexpr int IDC_RX_VERSION_VALUE = 1097;
inline constexpr int IDC_RX_FIRMWARE_UPGRADE = 1111;
inline constexpr int IDC_RX_FACTORY_RESET = 1123;
inline constexpr int IDC_RX_STREAMING_MODE = 1126;

// Setup Ip (162).
inline constexpr int IDC_SETUP_IP_DEVICE_LIST = 1094;
inline constexpr int IDC_SETUP_IP_ADDRESS = 1146;
inline constexpr int IDC_SETUP_IP_NETMASK = 1147;
inline constexpr int IDC_SETUP_IP_GATEWAY = 1148;
inline constexpr int IDC_SETUP_IP_UPDATE = 1151;
inline constexpr int IDC_SETUP_IP_DHCP = 1152;

// Tx Upgrade (131).
inline constexpr int IDC_TX_UPGRADE_TX_PATH = 1098;
inline constexpr int IDC_TX_UPGRADE_ENCODER_PATH = 1099;
inline constexpr int IDC_TX_UPGRADE_ENCODER_BROWSE = 1100;
inline constexpr int IDC_TX_UPGRADE_TX_BROWSE = 1101;
inline constexpr int IDC_TX_UPGRADE_TX_START = 1103;
inline constexpr int IDC_TX_UPGRADE_ENCODER_START = 1104;
inline constexpr int IDC_TX_UPGRADE_PROGRESS = 1110;
inline constexpr int IDC_TX_UPGRADE_TEXT = 1122;

// Rx Upgrade (134).
inline constexpr int IDC_RX_UPGRADE_PATH = 1117;
inline constexpr int IDC_RX_UPGRADE_BROWSE = 1118;
inline constexpr int IDC_RX_UPGRADE_START = 1119;
inline constexpr int IDC_RX_UPGRADE_PROGRESS = 1120;
inline constexpr int IDC_RX_UPGRADE_TEXT = 1121;

}  // namespace kweave::res
