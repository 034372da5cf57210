// The transfer storage of an MTSN table: the selected lines written with the streams of their kinds, and
// read back one by one, each rate with a fresh block of rows.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/record_forms.h"
#include "common/storage.h"
#include "common/stream_writer.h"
#include "host/job_kind_data.h"
#include "master/base/counted_arrays.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/persist/document_parts.h"
#include "platform/com_error.h"

using namespace DocumentParts;

namespace {

constexpr wchar_t kPrintStream[] = L"Print";
constexpr wchar_t kUseInTotalStream[] = L"UseInTotal";
constexpr wchar_t kAssignedDataStream[] = L"AssignedData";
constexpr wchar_t kWorkTypeStream[] = L"LineWorkType";

/// The flag of the transfer storage that makes the reader of this master skip its step after pasting: its
/// lines come with their rows.
constexpr int kOwnTransfer = 1;

} // namespace

void CExpenseMasterMTSNNew::SaveExchangeLines(const CountedArray<int>& ids, IStorage* storage)
{
    MASTER_DATA header = MakeHeader(*this);
    header.iLineCount = ids.count;
    header.iFlag = 0;
    header.dwWorkTypeOptions = Options().jobKindOptions;
    header.iReserved = kOwnTransfer;
    CStreamWriter(CreateSubStream(storage, kHeaderStream)).Write(header);
    {
        CStreamWriter out(CreateSubStream(storage, kLineIdsStream));
        for (int i = 0; i < ids.count; ++i)
            out.Write(static_cast<int32_t>(ids.items[i]));
    }
    const ComPtr<IStorage> lines = CreateSubStorage(storage, kLinesStorage);
    for (int i = 0; i < ids.count; ++i) {
        ComPtr<IFormLine> line;
        if (FAILED(GetLine(ids.items[i], line.Put())) || !line)
            continue;
        if (LineKindRowOf(*this, line.Get()).rateRow.exchange != ExchangeRead::Refused) {
            SaveLine(*this, lines.Get(), {line, ids.items[i]}, LineForm::Exchange);
            continue;
        }
        // A kind that no reader takes travels with no type code and no data.
        const ComPtr<IStorage> sub = CreateSubStorage(lines.Get(), NameOf(ids.items[i]).c_str());
        ThrowIfFailed(
            SaveLineAdditionalData(line.Get(), CreateSubStream(sub.Get(), kAssignedDataStream).Get()));
        WriteStreamValue(sub.Get(), kTypeStream, int32_t{0});
        WriteStreamValue(sub.Get(), kPrintStream, static_cast<int32_t>(GetLinePrintFlag(line.Get())));
        WriteStreamValue(sub.Get(), kUseInTotalStream, static_cast<int32_t>(line->GetCalcFlags() & 1u));
        if (const auto jobKinds = QueryAs<IJobKindData>(line))
            ThrowIfFailed(SaveJobKindData(CreateSubStream(sub.Get(), kWorkTypeStream).Get(), jobKinds.Get()));
        ThrowIfFailedWithErrorInfo(sub->Commit(STGC_DEFAULT), sub.Get());
    }
    ThrowIfFailedWithErrorInfo(lines->Commit(STGC_DEFAULT), lines.Get());
}

ComPtr<IFormLine> CExpenseMasterMTSNNew::ReadExchangeLine(int32_t storedId, int32_t position,
                                                          IStorage* storage)
{
    const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
    const ComPtr<IStorage> sub = OpenSubStorage(lines.Get(), NameOf(storedId).c_str());
    const CommonLineStreams common = ReadCommonStreams(sub.Get());
    const LineKindRow* stored = LineKinds().RowOfStoredCode(common.type);
    const ExchangeRead read = stored ? stored->rateRow.exchange : ExchangeRead::Refused;
    ComPtr<IFormLine> line;
    if (read == ExchangeRead::Reader && stored->reader) {
        const int32_t id = (this->*stored->reader)(sub.Get(), position, nullptr, nullptr);
        if (id == -1 || FAILED(GetLine(id, line.Put())) || !line)
            throw ECOMError(E_FAIL);
        // A rate gets the block of its rows anew, whatever rows travel with it.
        if (IsRateKind(stored->kind))
            AddRateSpecialLines(line.Get());
    } else if (read == ExchangeRead::Plain) {
        line = NewPlainLine(*this, position, stored->kind, nullptr);
        if (!line)
            throw ECOMError(E_FAIL);
        if (stored->calc.setup)
            (this->*stored->calc.setup)(line.Get());
        // A text line is the one plain kind with a stream of its own.
        if (stored->kind == LT_TEXT)
            if (const std::wstring text = LoadText(sub.Get()); !text.empty())
                SetLinePropertyTextW(line.Get(), LineField::Caption, text);
    } else {
        throw ECOMError(E_FAIL);
    }
    ApplyCommon(line.Get(), common);
    return line;
}
