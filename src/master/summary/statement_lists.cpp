#include "master/expense/expense_master.h"

// The defect statement and the materials list are not taken over yet: their tables stay as they are.

void CDerivedListHooks::UpdateDefectList() {}

void CDerivedListHooks::RebuildMaterialsList() {}
