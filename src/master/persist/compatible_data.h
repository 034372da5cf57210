#pragma once

// Two operations of the master's line model over what the document storage keeps.

#include <objidl.h>

class CExpenseMaster;

/// "CompatibleData" into compatibility word 36, then "CompatibleData2" into word 40. The first that cannot
/// be read ends the operation with its failure, published as error information: the masters of this module
/// write no "CompatibleData2", so on their storages word 36 is set and the answer is that of the missing
/// stream.
HRESULT LoadCompatibleData(CExpenseMaster& master, IStorage* storage);

/// Links every material, machine and labour resource line to the rate before it (-1 before the first
/// rate). E_FAIL for a master without lines.
HRESULT RenumberLines(CExpenseMaster& master);
