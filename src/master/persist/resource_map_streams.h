#pragma once

// The master's records of resources kept by rate line id, as its streams hold them: the machinists' wages
// of "ExpenseMachineAux" and the hidden resources of "HiddenResourceMaterialMap". Both are an int32
// count of rates, then per rate its line id, the int32 count of its records and the raw records.

#include "common/stored_form.h"
#include "host/expense_master.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"

class CStreamReader;
class CStreamWriter;

template <>
struct StoredForm<EXPRES_ITEM> : StoredWithTexts<EXPRES_ITEM, &EXPRES_ITEM::wcCode>
{
};

void WriteMachineAux(CStreamWriter& out, const MachineAuxMap& wages);
/// Takes a rate's wages in place of what the map holds for it, when it has some and the id is 0 or more.
/// A negative number of rates reads none; a rate whose count is negative has no wages, and the next rate is
/// read. Stops quietly at the first rate that is not there in full.
void ReadMachineAux(CStreamReader& in, MachineAuxMap& wages);

void WriteHiddenResources(CStreamWriter& out, const HiddenResourceMap& resources);
/// Takes each rate's records in place of what the map holds for it; a negative count is an empty list.
/// Stops quietly at the first rate that is not there in full; the rates before it stay, and an empty stream
/// is an empty map.
void ReadHiddenResources(CStreamReader& in, HiddenResourceMap& resources);
/// As ReadHiddenResources, but a rate that the map holds already, or that the stream names twice, keeps its
/// first list: the map of a stored document, whose lines file their own lists first.
void ReadFirstHiddenResources(CStreamReader& in, HiddenResourceMap& resources);

/// The map as a transfer of lines carries it: a rate keeps its first list, and within a list an entry whose
/// resource number came before is dropped. Stops quietly at the first rate that is not there in full.
void ReadTransferredHiddenResources(CStreamReader& in, HiddenResourceMap& resources);
