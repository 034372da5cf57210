#pragma once

// The dialogs on which the tests put the controls; their templates are in the test program.
#define IDD_CONTROLS 9101
#define IDD_WIZARD_FIRST 9102
#define IDD_WIZARD_SECOND 9103
#define IDB_BUTTON_STRIP 9104

#define IDC_LIST 9110
#define IDC_EDIT 9111
#define IDC_COMBO 9112
#define IDC_PICTURE_BUTTON 9113
#define IDC_CHECK 9114
#define IDC_RADIO_FIRST 9115
#define IDC_RADIO_SECOND 9116
#define IDC_GROUP 9117
#define IDC_TIP_LIST 9118
#define IDC_LEFT_PANE 9119
#define IDC_VERTICAL_BAR 9120
#define IDC_RIGHT_PANE 9121
#define IDC_HORIZONTAL_BAR 9122
#define IDC_BOTTOM_PANE 9123
#define IDC_LABEL 9124
#define IDC_WIZARD_TEXT 9125
#define IDC_WIZARD_COMBO 9126
#define IDC_COMMAND_BUTTON 9127
