#pragma once

// The pieces of the document storage that its full form and the reduced form that carries lines to
// another master share.

#include "host/expense_master.h"
#include "host/master_data.h"
#include "master/base/line_tree.h"

#include <objidl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CExpenseMaster;
struct ICopyContext;
struct IFormLine;
struct ArrivedRate;
struct LINES_DESIGN;

namespace DocumentParts {

inline constexpr wchar_t kHeaderStream[] = L"MasterData";
inline constexpr wchar_t kLineIdsStream[] = L"LineIDs";
inline constexpr wchar_t kDesignStorage[] = L"LinesDesign";
inline constexpr wchar_t kLinesStorage[] = L"Lines";
inline constexpr wchar_t kPropertiesStorage[] = L"MasterProps";
/// The stored type code of a line, in its sub-storage.
inline constexpr wchar_t kTypeStream[] = L"Type";

/// The name of a line's sub-storage and design stream: its id in decimal. Made for every line of every save
/// and load, it holds its digits itself.
class ElementName
{
public:
    explicit ElementName(int32_t id);
    const wchar_t* c_str() const { return m_text; }

private:
    /// A sign, ten digits and the terminator.
    static constexpr std::size_t kLength = 12;
    wchar_t m_text[kLength];
};
inline ElementName NameOf(int32_t id)
{
    return ElementName(id);
}

/// The header of the master, counting its lines.
MASTER_DATA MakeHeader(CExpenseMaster& master);
/// "MasterProps": a stream per property whose value can store itself: its id, its class and its image.
void SaveMasterProps(CExpenseMaster& master, IStorage* storage);
/// "MasterProps", when it was opened: each stored property that can be made and loaded; the calculator's
/// never.
void LoadMasterProps(CExpenseMaster& master, const ComPtr<IStorage>& properties);

/// The document form of a line, or the one that carries it to another master: there section lines keep
/// no name, and labour resources no type code.
enum class LineForm
{
    Document,
    Exchange
};
/// One sub-storage named by the line's id, committed.
void SaveLine(CExpenseMaster& master, IStorage* lines, const LineEntry& entry, LineForm form);

/// "HiddenResource"/"HiddenResourceMaterialMap": the master's hidden resources by rate line id.
void SaveHidden(CExpenseMaster& master, IStorage* storage);
/// The hidden resources a storage keeps, by the stored ids of their rates; a rate named twice keeps its
/// first list. Empty when the storage has none; a damaged stream gives the rates read in full before it.
HiddenResourceMap ReadStoredHiddenResources(IStorage* storage);
/// "LineIDs": all `count` of them, else the stream fails the load. With `beyondCount`, how many whole ids
/// the stream holds past them: a sound save counts every id it writes, so those are lines that a damaged
/// count leaves out.
std::vector<int32_t> ReadLineIds(IStorage* storage, int32_t count, int32_t* beyondCount = nullptr);
/// "LineIDs": all `count` of them, else the stream fails the read; `beyond` takes the whole ids that the
/// stream holds past them, quietly: the lines that a damaged count leaves out.
std::vector<int32_t> ReadLineIds(IStorage* storage, int32_t count, std::vector<int32_t>& beyond);
/// The stored type code of the line `storedId` of "Lines", read quietly; nothing when its sub-storage or its
/// "Type" cannot be read.
std::optional<int32_t> TryReadStoredType(IStorage* lines, int32_t storedId);
/// "LineNumeration": the numbers up to the first that the stream does not hold.
std::vector<int32_t> ReadLineNumbers(IStorage* storage, int32_t count);

/// The caption of a text line from its "Text" stream; empty for none, and for a length that is negative or
/// runs past the stream's end.
std::wstring LoadText(IStorage* storage);

/// "Type", "Print" and "UseInTotal", each required.
struct CommonLineStreams
{
    int32_t type = 0;
    int32_t print = 0;
    int32_t useInTotal = 0;
};
CommonLineStreams ReadCommonStreams(IStorage* storage);
/// The print flag and the total bit.
void ApplyCommon(IFormLine* line, const CommonLineStreams& common);
/// The new line of a kind that has no data of its own.
ComPtr<IFormLine> NewPlainLine(CExpenseMaster& master, int32_t position, int32_t kind, ICopyContext* copy);

/// Where a stored line goes and what it brings besides its own streams.
struct LineLoad
{
    int32_t storedId;
    int32_t position;
    int32_t* number;
    ICopyContext* copy;
    /// Null when the line has no snapshot of its own.
    const LINES_DESIGN* design;
};
/// Restores one stored line of the sub-storage "Lines"/id through the reader of its kind's row, with its
/// print flag, total bit, design and additional data; a restored rate is noted with its stored id.
/// Answers false when the line's type code names no kind of line, so that nothing can be made of it.
bool LoadStoredLine(CExpenseMaster& master, IStorage* lines, const LineLoad& load,
                    std::vector<ArrivedRate>& rates);

} // namespace DocumentParts
