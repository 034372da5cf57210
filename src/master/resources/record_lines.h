#pragma once

// Lines made from the records of the reference database's positions buffer.

#include "platform/com_ptr.h"
#include "refdb/cost_records.h"

#include <cstdint>
#include <string>

class CExpenseMaster;
class CLineSetupHooks;
struct IFormLine;
struct IQVExpObject;

/// The code of the base that holds the record; empty when the record names none. Throws the base's failure.
std::wstring RecordBaseCode(IQVExpObject& record);

/// A new line of the kind and variant before `beforeId`; throws E_FAIL when the host makes none, or, with
/// `checkPlace`, when the master's insertion rules refuse it there.
ComPtr<IFormLine> CreateRecordLine(CExpenseMaster& master, int32_t beforeId, int32_t kind, int32_t variant,
                                   bool checkPlace = true);
/// What every line from a record gets after its data: no extra data, its marked fields, with `jobKinds` the
/// job kinds of its place in the table, and the set-up of its kind.
void FinishRecordLine(CExpenseMaster& master, IFormLine* line, bool (CLineSetupHooks::*setup)(IFormLine*),
                      bool jobKinds);
/// The price-base record of a machine from the record's fields, with the base that holds it; throws
/// E_POINTER for a null record.
BASE_MACHINE ReadBaseMachine(IQVExpObject* record);
/// The machine record of a line from the price-base record: its base code on the line, the machinists'
/// wage, the labour cost 1.0 and the marks of the form.
EXP_MACHINE2 TakeRecordMachine(CExpenseMaster& master, IFormLine* line, const BASE_MACHINE& base);
/// A transport line of the master's numbering before `beforeId` from the record, with `jobKinds` those of
/// its place; true, or throws as CreateRecordLine does.
bool InsertTransportFromRecord(CExpenseMaster& master, int32_t beforeId, IQVExpObject* record, bool jobKinds);
