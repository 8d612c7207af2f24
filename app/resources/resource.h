// Resource ids of the dealing program: dialog templates, their controls, strings and the
// icon. A control id is only unique within its own template (1047 is a button on three
// of them), so each template's controls carry that template's prefix.
#pragma once

// Dialog templates.
#define IDD_MAIN_DIALOG 102
#define IDD_PAGE_PARAMETERS 1070
#define IDD_PAGE_CARD_DISTRIBUTION 1072
#define IDD_PAGE_DEAL_MENU 1074
#define IDD_PAGE_SPLIT 1076
#define IDD_PAGE_SERVICE 1078
#define IDD_PAGE_ABOUT 1080
#define IDD_PAGE_START 1082
#define IDD_DEAL_VIEWER 1084
#define IDD_MESSAGE_BOX 1111

// Strings.
#define IDP_OLE_INIT_FAILED 100
#define IDP_SOCKETS_INIT_FAILED 103
#define IDS_MESSAGE_BOX_FIRST 9001
#define IDS_MESSAGE_BOX_LAST 9016

// The application icon.
#define IDR_MAINFRAME 128

// Controls without an id of their own (labels, group boxes).
#define IDC_STATIC (-1)

// Main dialog: navigation buttons and the placeholder under the pages.
#define IDC_MAIN_PARAMETERS 1049
#define IDC_MAIN_CARD_DISTRIBUTION 1015
#define IDC_MAIN_DEAL_MENU 1043
#define IDC_MAIN_SPLIT 1047
#define IDC_MAIN_SERVICE 1044
#define IDC_MAIN_ABOUT 1045
#define IDC_MAIN_PAGE_PLACEHOLDER 1050

// Parameters page.
#define IDC_PARAM_CARD_BARCODE 1069
#define IDC_PARAM_SORT_ORDER 1071
#define IDC_PARAM_DEAL_ORDER 1079
#define IDC_PARAM_STOPCARD 1073
#define IDC_PARAM_BUTTON_START 1075
#define IDC_PARAM_TRAY_START 1077
#define IDC_PARAM_DEAL_VISIBLE 1081
#define IDC_PARAM_JUST_DEALT_VISIBLE 1082
#define IDC_PARAM_DEAL_TOOL 1090
#define IDC_PARAM_SETUP_DEAL_TOOL 1046
#define IDC_PARAM_PRINT_TOOL 1091
#define IDC_PARAM_SETUP_PRINT_TOOL 1047
#define IDC_PARAM_USE_DEFAULTS 1010

// Card-distribution page.
#define IDC_CARDS_FILE_NAME 1087
#define IDC_CARDS_LOAD_FILE 1086
#define IDC_CARDS_FILE_INFO 1103
#define IDC_CARDS_NUMBER_OF_DEALS 1000
#define IDC_CARDS_START_DEAL 1007
#define IDC_CARDS_VIEWER_PLACEHOLDER 1088
#define IDC_CARDS_PRINT_TOOL 1048
#define IDC_CARDS_DEAL_TOOL 1047

// Deal-menu page. The just-dealt grid: one static per suit (spades, hearts, diamonds,
// clubs from top to bottom) of each column, with the column's header above it.
#define IDC_DEAL_SUMMARY 1057
#define IDC_DEAL_COPIES 1002
#define IDC_DEAL_VIEWER_PLACEHOLDER 1088
#define IDC_DEAL_INFORMATION 1109
#define IDC_DEAL_FILE_NAME 1110
#define IDC_DEAL_LARGE_1 1144
#define IDC_DEAL_LARGE_2 1145
#define IDC_DEAL_LARGE_3 1146
#define IDC_DEAL_RESET 1066
#define IDC_DEAL_START 1065
#define IDC_DEAL_HEADER_1 1136
#define IDC_DEAL_HEADER_2 1140
#define IDC_DEAL_HEADER_3 1142
#define IDC_DEAL_HEADER_4 1143
#define IDC_DEAL_GRID_1_FIRST 1124
#define IDC_DEAL_GRID_2_FIRST 1132
#define IDC_DEAL_GRID_3_FIRST 1120
#define IDC_DEAL_GRID_4_FIRST 1128

// Split page.
#define IDC_SPLIT_COUNT 1101
#define IDC_SPLIT_POCKET_4 1116
#define IDC_SPLIT_POCKET_3 1115
#define IDC_SPLIT_POCKET_2 1114
#define IDC_SPLIT_POCKET_1 1113
#define IDC_SPLIT_START 1112
#define IDC_SPLIT_CONTINUE 1008

// Service page.
#define IDC_SERVICE_LIFE_COUNT 1108
#define IDC_SERVICE_SINCE_SERVICE_COUNT 1109
#define IDC_SERVICE_TURN_ROLLER 1009
#define IDC_SERVICE_EXERCISE 1014

// Start page.
#define IDC_START_HINT 1107

// About page.
#define IDC_ABOUT_FIRMWARE_VERSION 1104
#define IDC_ABOUT_PROGRAM_VERSION 1106

// Deal viewer: four suit lines per hand (spades, hearts, diamonds, clubs), the centre
// texts and the spin control.
#define IDC_VIEWER_NORTH_FIRST 1061
#define IDC_VIEWER_EAST_FIRST 1089
#define IDC_VIEWER_SOUTH_FIRST 1093
#define IDC_VIEWER_WEST_FIRST 1097
#define IDC_VIEWER_TITLE 1144
#define IDC_VIEWER_TEXT_1 1105
#define IDC_VIEWER_TEXT_2 1107
#define IDC_VIEWER_TEXT_3 1108
#define IDC_VIEWER_SPIN 1060
