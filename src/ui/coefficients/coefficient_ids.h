#pragma once

// The templates and controls of the coefficients page and its sub-dialogs, in the resource library. Shared
// by the resource scripts and the code, hence macros.

// The page.
#define IDD_COEFF_PAGE 4464
#define IDC_COEFF_LIST 1002
#define IDC_COEFF_NAME 1167
#define IDC_COEFF_REASON 4193
#define IDC_COEFF_TYPE 4197
#define IDC_COEFF_DIVIDE 4198
#define IDC_COEFF_DIVIDE_LABEL 4305
#define IDC_COEFF_LINE_STATE 4511
#define IDC_COEFF_NAME_LABEL 4303
#define IDC_COEFF_REASON_LABEL 4304
#define IDC_COEFF_TYPE_LABEL 4491
#define IDC_COEFF_PLACE 4229
#define IDC_COEFF_SAVE_TEMPLATE 3
#define IDC_COEFF_LOAD_TEMPLATE 4
// The commands of the list's own buttons.
#define IDC_COEFF_FROM_BASE 4224
#define IDC_COEFF_TO_BASE 1010
// The images of those buttons.
#define IDB_COEFF_FROM_BASE 4008
#define IDB_COEFF_TO_BASE 4007

// The sub-dialogs, one for each group of kinds.
#define IDD_COEFF_NONE 4088
#define IDD_COEFF_INDEX 4089
#define IDD_COEFF_PROFIT 4090
#define IDD_COEFF_CORRECTION 4463
#define IDD_COEFF_FAKE 4563
#define IDD_COEFF_TERRITORIAL 4572

// Their controls. The mode buttons: one value, per component.
#define IDC_COEFF_SINGLE 1191
#define IDC_COEFF_PER_COMPONENT 4234
#define IDC_COEFF_ON_WAGES 4235
#define IDC_COEFF_K 4244
#define IDC_COEFF_KZP 4243
#define IDC_COEFF_KEMM 4240
#define IDC_COEFF_KZPM 4250
#define IDC_COEFF_KMAT 4241
#define IDC_COEFF_KTZT 4249
#define IDC_COEFF_KTZTM 4252
#define IDC_COEFF_DEFINER 4253
#define IDC_COEFF_NO_MACH_SALARY 4187
#define IDC_COEFF_WITH_DEFINER 4095
#define IDC_COEFF_KEMM_LABEL 4286
#define IDC_COEFF_KZPM_LABEL 4287
#define IDC_COEFF_KMAT_LABEL 4288
#define IDC_COEFF_KTZT_LABEL 4289
#define IDC_COEFF_KTZTM_LABEL 4290
#define IDC_COEFF_PROFIT_VALUE 4237
#define IDC_COEFF_CORRECTION_VALUE 4469
#define IDC_COEFF_KINDS 1002

// The territorial sub-dialog numbers its controls apart.
#define IDC_TER_SINGLE 4573
#define IDC_TER_PER_COMPONENT 4575
#define IDC_TER_K 4574
#define IDC_TER_KZP 4576
#define IDC_TER_KEMM 4578
#define IDC_TER_KZPM 4581
#define IDC_TER_KMAT 4583
#define IDC_TER_NO_MACH_SALARY 4579
#define IDC_TER_KEMM_LABEL 4577
#define IDC_TER_KZPM_LABEL 4580
#define IDC_TER_KMAT_LABEL 4582
