#pragma once

// The fillers of the grid's combo cells: each puts the entries of its list into a cell's editor, E_FAIL for
// an editor without a list.

#include <windows.h>

struct IQVCellData;

using ListFiller = HRESULT (*)(IQVCellData* editor);

HRESULT FillMaterialLineStatusList(IQVCellData* editor);
HRESULT FillResMaterialStatusList(IQVCellData* editor);
HRESULT FillMachineStatusList(IQVCellData* editor);
HRESULT FillTransportIncludeList(IQVCellData* editor);
HRESULT FillLoadingIncludeList(IQVCellData* editor);
HRESULT FillUnloadingIncludeList(IQVCellData* editor);
