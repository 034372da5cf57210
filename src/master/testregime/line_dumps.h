#pragma once

// The dumps of the lines' internal data that the built-in test regime writes into the master's test log.
// The target is the tester's, handed through unread; every text goes to the log that the tester attached to
// the master. Without a log or a target nothing is written and the answer is false.

#include <cstdint>

class CExpenseMaster;
struct EXP_MATERIAL;
struct EXPENSE_FACTOR;
struct IFormLine;

/// Which dumps the test setting "LineOptions" asks for. Nothing is dumped without `Lines`.
namespace LineDump {
constexpr int32_t Lines = 0x1;
constexpr int32_t RateFactors = 0x20;
constexpr int32_t JobKinds = 0x40;
constexpr int32_t MaterialResources = 0x80;
constexpr int32_t MachineResources = 0x100;
constexpr int32_t LabourResources = 0x200;
constexpr int32_t Kind26 = 0x4000;
constexpr int32_t Kind27 = 0x8000;
constexpr int32_t Kind29 = 0x10000;
constexpr int32_t KindFactors = 0x20000;
constexpr int32_t Kind25 = 0x40000;
} // namespace LineDump

/// The flag of the dump request that lets the walk over the lines run.
constexpr int32_t kDumpLinesRequest = 0x4;

/// A block of the log headed by the master's identity, and in it every line dumped by its kind as
/// "LineOptions" asks. True when the lines were walked: only with `kDumpLinesRequest` in `flags` and a
/// nonzero "LineOptions".
bool DumpLinesData(CExpenseMaster& master, void* target, int32_t flags);
/// The line's coefficients, with their count first; false for a line without a coefficient list.
bool DumpLineFactors(CExpenseMaster& master, IFormLine* line, void* target);

/// One coefficient, numbered by its place in the list.
void DumpLine(CExpenseMaster& master, const EXPENSE_FACTOR& factor, int32_t index, void* target);
/// The line's two job kinds; nothing for a line that has none.
void DumpLineJobKind(CExpenseMaster& master, IFormLine* line, void* target);
/// The line's type as the line keeps it, the type id and the variant, in one line; false without a line or
/// a log.
bool DumpLineType(CExpenseMaster& master, IFormLine* line);
/// The record of a material line under a rate, in one line: its code, name and price and the rate it names;
/// false without a record or a log.
bool DumpExpMaterial(CExpenseMaster& master, const EXP_MATERIAL* material);
