#pragma once

// The templates and controls of the correction-choice sheet, the coefficient database browser and the
// coefficient list editor, in the resource library. Shared by the resource scripts and the code, hence
// macros.

// The page of one calculation of the correction-choice sheet.
#define IDD_CORRECTION_CHOICE 4435
#define IDC_CORRECTION_OFFERED 4436
#define IDC_CORRECTION_USED 4437
#define IDC_CORRECTION_ALL 4438
#define IDC_CORRECTION_SECTION 4584
#define IDC_CORRECTION_TABS 4326
#define IDC_CORRECTION_OFFERED_LABEL 4439
#define IDC_CORRECTION_USED_LABEL 4440

// The coefficient database browser.
#define IDD_FACTOR_DATABASE 4123
#define IDC_FACTOR_DATABASE_LIST 4492
#define IDC_FACTOR_DATABASE_FILTER 4342
#define IDC_FACTOR_DATABASE_FIND 4188
#define IDC_FACTOR_DATABASE_MARKED 4187
// The pictures of the kinds, 24 by 24 each.
#define IDB_FACTOR_KINDS 4010

// The coefficient list editor.
#define IDD_FACTOR_LIST 334
#define IDC_FACTOR_BASE_LIST 1000
#define IDC_FACTOR_APPLIED_LIST 1002
#define IDC_FACTOR_APPLY 1005
#define IDC_FACTOR_DELETE 1007
#define IDC_FACTOR_UP 1008
#define IDC_FACTOR_DOWN 1009
#define IDC_FACTOR_TO_BASE 1010
#define IDC_FACTOR_FROM_BASE 1011
#define IDC_FACTOR_ON_DIRECT 1014
#define IDC_FACTOR_PER_COMPONENT 1013
#define IDC_FACTOR_NAME 1167
#define IDC_FACTOR_REASON 4193
#define IDC_FACTOR_KIND 4197
#define IDC_FACTOR_SINGLE 1198
#define IDC_FACTOR_K 1191
#define IDC_FACTOR_KZP 1192
#define IDC_FACTOR_KEMM 1193
#define IDC_FACTOR_KZPM 1194
#define IDC_FACTOR_KMAT 1195
#define IDC_FACTOR_KTZT 1196
#define IDC_FACTOR_KTZTM 1197
#define IDC_FACTOR_SAVE_TEMPLATE 3
#define IDC_FACTOR_LOAD_TEMPLATE 4
// The pictures of its buttons.
#define IDB_FACTOR_UP 325
#define IDB_FACTOR_DOWN 326
#define IDB_FACTOR_DELETE 331
#define IDB_FACTOR_APPLY 332
#define IDB_FACTOR_FROM_BASE 333
#define IDB_FACTOR_TO_BASE 334
