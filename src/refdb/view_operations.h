#pragma once

// The facade's operations on the server's own windows and on its positions buffer. Call them through
// QVEXP::GetWrapper().

#include "refdb/base_records.h"

#include <objidl.h>

namespace ViewCategory {
enum : int
{
    Materials = 0,
    Rates = 1,
    Machines = 2,
    LoadUnload = 4,
    Transport = 5,
    Count = 6,
};
} // namespace ViewCategory

namespace QVEXP {

/// The index with which ClearPositionBuffer empties the buffer.
inline constexpr int kAllPositions = -1;

// The buffer operations answer what the server does, and -1 when there is none. The last arguments are 0.

/// Each position answers IQVExpExpense or IQVExpResource.
int GetPositionBuffer(IEnumUnknown** positions, int, int);
int ClearPositionBuffer(int index, int);
int GetPositionBufferCount();

int GetCategories(CATEGORY_RECORD** categories);

/// Opens a view in each entry's parent window. The facade keeps the latest view of every category.
int OpenCategoryViews(CATEGORY_VIEW_ENTRY* entries, int count);

/// Closes the views of those categories, and every view of technical parts.
int CloseCategoryViews(CATEGORY_VIEW_ENTRY* entries, int count);

int RedrawCategoryView(int category);
int RefreshCategoryViews(int);

/// Makes the base with that code current and shows the server's selection, searching for `text`.
int OpenTypedView(const char* text, const char* code, int type);

/// Opens a view of the technical parts of the base with that code (empty: of the current one).
int ShowTechParts(const char* text, const char* code, int type);

/// Opens a view of the general technical parts.
int ShowTechPartsOfBase();

} // namespace QVEXP
