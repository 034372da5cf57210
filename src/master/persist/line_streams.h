#pragma once

// The streams that several line kinds share, each read on its own: a stream that is missing or cut
// leaves its part of the line as it was made.

#include "common/stream_reader.h"
#include "host/host_ids.h"
#include "platform/com_ptr.h"

#include <objidl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CExpenseMaster;
struct ICopyContext;
struct IFormLine;
struct LINE_EXTRA_DATA;
struct EXPENSE_FACTOR;

inline constexpr wchar_t kCoefficientsStream[] = L"Coeff";

/// The keys of the texts that lines keep per project institute: cost components, and -1 for the line as a
/// whole. Writers ask for them from the last to the first.
inline constexpr int32_t kInstituteKeys[] = {1, 2, 3, 10, 12, 13, -1};

/// The mode of a line that a load makes (a CreateMode), in its copy-context form when the load has one.
inline int32_t LoadedLineMode(int32_t plain, ICopyContext* copy)
{
    return plain + (copy ? CreateMode::WithCopyContext : 0);
}

/// The value at the start of a stream, when it is there in full; a missing stream is no news, a cut one is
/// posted.
template <class T>
bool TryReadStreamValue(IStorage* storage, const wchar_t* name, T& value)
{
    const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
    return stream && CStreamReader(stream).ReadOrPost(value);
}

/// Reads what it can of a stream: a missing stream or a short read ends the reading, what was read stays,
/// and the load goes on; what was not read keeps the value of the line's creation.
template <class Body>
void ReadWhatIsThere(IStorage* storage, const wchar_t* name, Body&& body)
{
    try {
        const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
        if (!stream)
            return;
        CStreamReader in(stream);
        body(in);
    } catch (...) {
        // The rest keeps what the creation gave.
    }
}

/// "Add": 1 and the line's subcontractor and job-character records, 0 without them; empty for a line that
/// keeps no extra data.
void WriteExtraData(IStorage* storage, IFormLine* line);
/// The subcontractor and then the job-character record, into the block's own; E_POINTER for a null stream,
/// and a cut stream is a short read.
void ReadSubContractorAndJobCharacteristics(LINE_EXTRA_DATA& block, IStream* stream);
void ReadSubContractorAndJobCharacteristics(LINE_EXTRA_DATA& block, CStreamReader& in);
/// A missing or cut "Add" gives the line a cleared block.
void ReadExtraData(IStorage* storage, IFormLine* line);

void WriteDefiner(IStorage* storage, IFormLine* line);
void ReadDefiner(IStorage* storage, IFormLine* line);

/// "LineIndex": the variant of the line's type; empty when the line cannot tell its type.
void WriteLineIndex(IStorage* storage, IFormLine* line);
/// 0 when absent or empty.
int32_t ReadLineIndex(IStorage* storage);

/// "Coeff": the line's coefficients in list order; the count 0 alone for a line without a list.
void WriteCoefficients(IStorage* storage, IFormLine* line);
/// Replaces the line's coefficients by the stored ones, those read in full; without "Coeff" the line
/// keeps its own. Answers the records the line took.
std::vector<EXPENSE_FACTOR> ReadCoefficients(IStorage* storage, IFormLine* line);

/// "ProjectInstitutes": the texts that `accept` (line id, key, out text) keeps, in ascending key order.
using InstituteAccessor = std::function<bool(int32_t, int32_t, std::string&)>;
void WriteInstitutes(IStorage* storage, int32_t lineId, const InstituteAccessor& accept);
/// The entries in stored order, up to the first that is not there in full.
std::vector<std::pair<int32_t, std::string>> ReadInstitutes(IStorage* storage);

/// "LineWorkType" into the line's job-kind object, when it has one; a missing stream is posted.
void ReadLineWorkType(IStorage* storage, IFormLine* line);

/// A material line that a document load reads under `rate`, the rate that the load read last, stored as a
/// resource of that rate (`storedLink` is the stored id of the rate) and of that number, which the rate does
/// not have, as when the rate's list was lost: the rate's upkeep would take the line away unsaid at the next
/// recalculation, so it goes at once, and the host's log hears of a lost line. True when it went.
bool DropLineOfLostMaterial(CExpenseMaster& master, IFormLine* line, IFormLine* rate, int32_t storedLink,
                            int32_t number);

/// How a stand-alone material or machine line read from its sub-storage takes the "Component" stream that
/// the master variants whose lines carry a component write beside its record: its multipliers folded into
/// the record's price, as a master without components needs them, or left to the caller, which keeps the
/// component whole.
enum class StoredComponent
{
    FoldIntoPrice,
    Leave,
};

/// The readers of a stand-alone material and machine line: the line made at `position` with its extra
/// data, definer, record and institute texts; the new line's id, or -1 when none was made.
int32_t LoadMaterialLine(CExpenseMaster& master, IStorage* storage, int32_t position, int32_t* number,
                         ICopyContext* copy, StoredComponent component);
int32_t LoadMachineLine(CExpenseMaster& master, IStorage* storage, int32_t position, int32_t* number,
                        ICopyContext* copy, StoredComponent component);
