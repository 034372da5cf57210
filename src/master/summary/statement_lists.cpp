#include "master/expense/expense_master.h"

// The defect statement is not taken over yet: its table stays as it is.

void CDerivedListHooks::UpdateDefectList() {}
