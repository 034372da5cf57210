#pragma once

// The templates and controls of the selection window and its panes, in the resource library. Shared by the
// resource scripts and the code, hence macros.

// The window.
#define IDD_SELECTION_WINDOW 4604
#define IDC_SELECTION_DESCRIPTION 4606
#define IDC_SELECTION_INDEXING_PANE 4607
#define IDC_SELECTION_INDIRECT_PANE 4608
#define IDC_SELECTION_TECHPART_PANE 4603
#define IDC_SELECTION_CATEGORIES_PANE 4609
#define IDC_SELECTION_JOBKIND_BAR 4610
#define IDC_SELECTION_MIDDLE_BAR 4611
#define IDC_SELECTION_CATEGORIES_BAR 4612
// The place of the count of the chosen coefficients; the label made there takes 0xFFFF.
#define IDC_SELECTION_COUNT -1

// The job-kind pane.
#define IDD_JOBKIND_PANE 4605
#define IDC_JOBKIND_LIST 4622
#define IDC_JOBKIND_WHOLE_BASE 4614
#define IDC_JOBKIND_OPTION_1 4615
#define IDC_JOBKIND_OPTION_2 4616

// The technical-part pane.
#define IDD_TECHPART_PANE 4600
#define IDC_TECHPART_GRID 4599
#define IDC_TECHPART_APPLIED_ONLY 4596

// Shared by both panes.
#define IDC_PANE_SEARCH 4594
#define IDC_PANE_SEARCH_BUTTON 4595
#define IDC_PANE_FRAME 4597

// The categories pane.
#define IDD_CATEGORIES_PANE 4601
#define IDC_CATEGORIES_LIST 4602

// The technical-part pane's context menu.
#define IDM_TECHPART_DELETE 35000
#define IDM_TECHPART_COLUMNS 35001
#define IDM_GRID_MULTI_LINE 35002
#define IDM_GRID_WHEEL_ROW 35003
#define IDM_TECHPART_FIRST_COLUMN 4562
#define IDM_TECHPART_LAST_COLUMN 4627
#define IDB_TECHPART_DELETE 4628
#define IDB_TECHPART_COLUMNS 4626
