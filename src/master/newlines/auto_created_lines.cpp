#include "master/newlines/auto_created_lines.h"

#include "common/host_objects.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/resources/cost_requests.h"
#include "master/expense/line_kinds.h"
#include "platform/task_memory.h"

namespace {

/// The variant of a rate line that an import makes: an auto-rate.
constexpr int32_t kImportedRateVariant = 1;

/// The request cannot be carried out; the line made for it goes.
struct ERR
{
};

} // namespace

void CConstantHooks::GetMainLineKinds(MAIN_LINE_KINDS& kinds)
{
    kinds.iKinds[0] = LT_EXPENSE;
    kinds.iKinds[1] = LT_MATERIAL;
    kinds.iKinds[2] = LT_MACHINE;
    kinds.iKinds[3] = LT_TEXT;
}

HRESULT AutoCreateAnyLine(CExpenseMaster& master, int* lineId, _AutoCreateAnyLineData* request)
{
    if (!request)
        return E_POINTER;
    MAIN_LINE_KINDS kinds{};
    master.GetMainLineKinds(kinds);
    LINE_TYPE_KEY key{master.LineTypes().base, 0, 0};
    switch (request->iKind) {
    case AutoCreateKind::Rate:
        key.iTypeID += kinds.iKinds[0];
        key.iKey = kImportedRateVariant;
        break;
    case AutoCreateKind::Material:
        key.iTypeID += kinds.iKinds[1];
        break;
    case AutoCreateKind::Machine:
        key.iTypeID += kinds.iKinds[2];
        break;
    case AutoCreateKind::Text:
        key.iTypeID += kinds.iKinds[3];
        break;
    default:
        return E_NOTIMPL;
    }
    if (!master.HasLineType(key))
        return S_FALSE;
    const int32_t position = request->iBeforeLineID == -1 ? FirstTotalLineId(master) : request->iBeforeLineID;

    ComPtr<IFormLine> line;
    try {
        const CFillPropertiesGuard quiet(master);
        line = NewLine(&master, position, key, CreateMode::AutoCreate);
        if (!line)
            throw ERR{};
        bool filled = true;
        if (request->iKind == AutoCreateKind::Rate)
            filled = master.FillExpenseLineFromRecord(&kinds, line.Get(), request);
        else if (request->iKind == AutoCreateKind::Material)
            filled = master.FillMaterialLineFromRecord(&kinds, line.Get(), request);
        else if (request->iKind == AutoCreateKind::Machine)
            filled = master.FillResourceLineFromRecord(&kinds, line.Get(), request);
        if (!filled)
            throw ERR{};
    } catch (...) {
        if (line) {
            const int32_t id = line->GetLineID();
            TaskArray<int32_t> ids{std::span<const int32_t>(&id, 1)};
            master.NotifyForm(ids.count, ids.items, 0);
        }
        // Published after the removal, whose own calls to the host may leave error information.
        return CurrentExceptionAsFail();
    }
    if (lineId)
        *lineId = line->GetLineID();
    return S_OK;
}

HRESULT CMasterExcelImport::AutoCreateAnyLine(int* lineId, _AutoCreateAnyLineData* request)
{
    if (!request)
        return E_POINTER;
    if (request->pExtension)
        return E_NOTIMPL;
    if (lineId)
        *lineId = -1;
    return ComBoundary([&] { return ::AutoCreateAnyLine(m_master, lineId, request); });
}
