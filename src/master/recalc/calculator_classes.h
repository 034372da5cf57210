#pragma once

// The calculation engines a master may choose: the classes of the host's calculator category, each under
// the key that property 236 shows for it.

#include <windows.h>

#include <cstdint>

class CExpenseMaster;

/// Fills the master's engine classes and the choices of property 236 from the host's class catalogue, keys
/// from 0 in the catalogue's order. Only masters of kind 0 or 7 offer a choice; without the catalogue or
/// the property's value the list stays empty.
void LoadCalculatorClassList(CExpenseMaster& master);

/// The key of a class among the master's engine classes. A class not yet listed joins under the largest key
/// + 1 (1 for an empty list), and so does its choice in property 236.
int32_t RegisterGuidKey(CExpenseMaster& master, REFGUID classId);
