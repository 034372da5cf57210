// The positions buffer of the reference database: the rates and resources that the user gathered there
// become lines of the table in one step.

#include "host/reference_objects.h"
#include "host/host_line.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_init_hooks.h"
#include "platform/com_enumerator.h"
#include "platform/com_error.h"
#include "platform/message_box.h"
#include "refdb/facade.h"

namespace {

constexpr wchar_t kClearQuestion[] =
    L"Некоторые записи из буфера позиций не были добавлены.\nПроизвести очистку буфера?";
constexpr wchar_t kBufferCaption[] = L"Буфер позиций";

/// Makes the line of one entry of the buffer; false when the entry cannot become a line.
bool InsertBufferedPosition(CLineInitHooks& hooks, int32_t before, IUnknown* entry)
{
    if (const auto rate = QueryAs<IQVExpExpense>(entry))
        return hooks.InsertExpenseLineFromRecord(before, rate.Get());
    const auto resource = QueryAs<IQVExpResource>(entry);
    if (!resource)
        return false;
    const int kind = resource->GetKind();
    switch (kind) {
    case ResourceKind::Material:
    case ResourceKind::Equipment:
        return hooks.InsertMaterialLineFromRecord(before, resource.Get());
    case ResourceKind::Machine:
        return hooks.InsertMachineLineFromRecord(before, resource.Get());
    case ResourceKind::Transport:
        return hooks.InsertTransportLineFromRecord(before, resource.Get());
    case ResourceKind::LoadUnload:
        return hooks.InsertLoadUnloadLineFromRecord(before, resource.Get());
    default:
        // Labour makes no line of its own; kinds beyond those the table knows are passed over.
        return kind > ResourceKind::LoadUnload;
    }
}

} // namespace

bool CLineInitHooks::InsertPositionsBufferLines(IFormLine* line)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!line || !facade.GetPositionBuffer || !facade.ClearPositionBuffer || !facade.GetPositionBufferCount)
        return false;
    ComPtr<IEnumUnknown> positions;
    facade.GetPositionBuffer(positions.Put(), 0, 0);
    if (!positions)
        return false;

    const int32_t before = line->GetLineID();
    bool read = false;
    bool failed = false;
    try {
        CheckResultWithErrorInfo(positions->Reset(), positions);
        for (ComPtr<IUnknown> entry; FetchNextItem(*positions, entry);) {
            read = true;
            failed = !InsertBufferedPosition(*this, before, entry.Get()) || failed;
        }
    } catch (const ECOMError&) {
        failed = true;
    }

    if (failed && facade.GetPositionBufferCount() > 0 &&
        ShowMessageBox(std::wstring(kClearQuestion), std::wstring(kBufferCaption),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (read)
        facade.ClearPositionBuffer(QVEXP::kAllPositions, 0);
    return false;
}
