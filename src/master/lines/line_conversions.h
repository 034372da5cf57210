#pragma once

// Lines made out of other lines, and what a master needs to know of its neighbours on the form.

#include <windows.h>

#include "host/line_records.h"
#include "platform/com_ptr.h"

#include <cstdint>

class CExpenseMaster;
struct CQVKMaster;
struct IFormLine;
struct LINE_TYPE_RECORD;

/// The id of the first line of the master after this one on the form; -1 when this master is the last or
/// the next one has no lines. Lines created before it end up after all lines of this master.
int32_t GetFirstLineOfNextMaster(CExpenseMaster& master);

/// The target's lines take the display attributes of the source's lines, line by line in table order, when
/// the target is the same master (by id) with as many lines; each line only when it is the same host line
/// (by identity) with as many fields. Nothing otherwise.
void CopyLinesDesign(CQVKMaster* source, CQVKMaster* target);

/// The first line type of the kind that the user may insert; null when there is none.
const LINE_TYPE_RECORD* FirstInsertableLineType(CExpenseMaster& master, int32_t kind);
/// The record of a material line made of a material of a rate: an accounted material becomes unaccounted,
/// and the line is of no rate, at a consumption of 1.
EXP_MATERIAL2 ExtractedMaterialRecord(const EXP_MATERIAL& material);
/// The target takes a copy of the source's extra data, with the subcontractor's value for the share.
void CopyExtraDataOfShare(IFormLine* source, IFormLine* target, double share);

/// The target line takes the source's two job kinds and copies of its three coefficient lists; nothing
/// when either line has no job kinds.
void CopyLineJobKinds(IFormLine* source, IFormLine* target);

/// A copy of the line that belongs to no table: saved through the host and read into a new host line
/// without an id, attached to the master as a pasted line. Throws ECOMError when a step fails, E_FAIL when
/// the copy may not stand where the line stands.
ComPtr<IFormLine> CloneLineDataObject(CExpenseMaster& master, IFormLine* line);

/// A row of column numbers after the first header or rate line (or before the first line when there is
/// none), which every line of the table is then handed. Nothing for a table without lines.
void InsertColumnNumberLine(CExpenseMaster& master);
