#include "master/expense/expense_master.h"

void CDerivedListHooks::RebuildDefectList() {}
