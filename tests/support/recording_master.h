#pragma once

// A master that only keeps its lines and writes down what the host asks of it: enough to see the host work.

#include "host/host_document.h"
#include "host/host_line.h"
#include "host/master_protocol.h"
#include "platform/com_object.h"

#include <functional>
#include <vector>

namespace devhost {

struct SeenNotice
{
    int32_t kind;
    int32_t formId;
    int32_t masterId;
    int32_t lineId;
    int32_t value;
    bool operator==(const SeenNotice&) const = default;
};

class RecordingMaster : public ComObject<CQVKMaster>
{
public:
    /// Runs inside InitNewLine, for the line being prepared.
    std::function<void(IFormLine&)> onInitNewLine;
    std::vector<int32_t> initialised;
    std::vector<std::pair<int32_t, int32_t>> synced;
    std::vector<std::vector<SeenNotice>> deliveries;

    std::vector<int32_t> Ids() const;
    IHostForm* Form() const { return m_form; }

    int32_t STDMETHODCALLTYPE GetMasterID() override { return m_id; }
    void STDMETHODCALLTYPE SetMasterID(int32_t id) override { m_id = id; }
    void STDMETHODCALLTYPE SetForm(IHostForm* form) override { m_form = form; }
    IHostForm* STDMETHODCALLTYPE GetForm() override { return m_form; }
    void STDMETHODCALLTYPE SetSite(IHostSite* site) override { m_site = site; }
    HRESULT STDMETHODCALLTYPE GetLines(IEnumLines**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineIds(LineIdArray* ids) override;
    HRESULT STDMETHODCALLTYPE GetLine(int32_t id, IFormLine** line) override;
    int32_t STDMETHODCALLTYPE AddLine(int32_t beforeId, IFormLine* line, int32_t reserved) override;
    bool STDMETHODCALLTYPE InitNewLine(IFormLine* line) override;
    void STDMETHODCALLTYPE DeleteLine(int32_t id) override;
    void STDMETHODCALLTYPE Recalculate() override {}
    void STDMETHODCALLTYPE HandleChangeNotice(IChangeNoticeList* notices) override;
    void STDMETHODCALLTYPE SyncLine(IFormLine* line, int32_t value) override;
    HRESULT STDMETHODCALLTYPE CreateLine(int32_t position, int32_t typeId, int32_t subId, int32_t key,
                                         int32_t value, IFormLine** line) override;
    void STDMETHODCALLTYPE NotifyForm(int32_t count, int32_t* ids, int32_t value) override;
    /// Serves one cell, the print flag (column 11), as a yes/no value.
    HRESULT STDMETHODCALLTYPE GetCellValue(IFormLine* line, int32_t column, IQVCellData** editor) override;
    HRESULT STDMETHODCALLTYPE EditCell(IFormLine* line, int32_t column, IQVCellData* editor) override;

    HRESULT STDMETHODCALLTYPE GetRounder(IRoundingService**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7(int32_t) override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE Reserved8() override {}
    bool STDMETHODCALLTYPE InitNew() override { return false; }
    HRESULT STDMETHODCALLTYPE GetEmptyLineTypes(LineTypeKeyArray*) override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE Configure(int32_t) override {}
    void STDMETHODCALLTYPE LockLines() override {}
    void STDMETHODCALLTYPE UnlockLines() override {}
    void STDMETHODCALLTYPE Save(IStorage*) override {}
    void STDMETHODCALLTYPE Load(IStorage*, ICopyContext*) override {}
    HRESULT STDMETHODCALLTYPE SetLoadEventSink(IMasterLoadEvents*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLoadEventSink(IMasterLoadEvents**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineGroupIds(LineIdArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineGroupName(int32_t, IHostText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineTypesOfGroup(int32_t, LineTypeKeyArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupsOfLine(int32_t, LineIdArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved25(LineIdArray*) override { return E_NOTIMPL; }
    const wchar_t* STDMETHODCALLTYPE GetTypeName() override { return nullptr; }
    const char* STDMETHODCALLTYPE GetSettingsSection() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE GetLineTypes(LineTypeKeyArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineTypeInfo(int32_t, int32_t, int32_t, LINE_TYPE_RECORD*,
                                              CountedArray<COLUMN_RECORD>*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTypeLinks(int32_t, LineTypeKeyArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ChangeLineId(int32_t, int32_t) override { return E_NOTIMPL; }
    bool STDMETHODCALLTYPE CanInsertLineEx(const LINE_TYPE_KEY*, int32_t, IFormLine*) override
    {
        return false;
    }
    bool STDMETHODCALLTYPE CanInsertLine(const LINE_TYPE_KEY*, int32_t) override { return false; }
    int32_t STDMETHODCALLTYPE AddLineEx(int32_t, IFormLine*, int32_t, int32_t) override { return 0; }
    HRESULT STDMETHODCALLTYPE AttachPastedLines(int32_t, IFormLine**, int32_t, IStorage*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetLinesToCopy(int32_t, const int32_t*, LineIdArray*, IStorage*) override
    {
        return E_NOTIMPL;
    }
    bool STDMETHODCALLTYPE InitNewLineFromBase(IFormLine*, const BASE_POSITION*) override { return false; }
    bool STDMETHODCALLTYPE CompareLines(IFormLine*, const BASE_POSITION*, int32_t, IFormLine**) override
    {
        return false;
    }
    int32_t STDMETHODCALLTYPE InsertExpenseLine(int32_t, _EXTENDED_DATA*) override { return 0; }
    bool STDMETHODCALLTYPE IsLineTypeAllowed(int32_t) override { return false; }
    void STDMETHODCALLTYPE MoveLine(int32_t, int32_t, int32_t) override {}
    void STDMETHODCALLTYPE MoveLines(const LineIdArray*) override {}
    HRESULT STDMETHODCALLTYPE FillPropertySheet(IHostPropertySheet*, int32_t, const int32_t*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddLinePropPages(IHostPropertySheet*, int32_t, int32_t) override
    {
        return E_NOTIMPL;
    }
    bool STDMETHODCALLTYPE IsGroupMarkLine(int32_t, int32_t) override { return false; }
    int32_t STDMETHODCALLTYPE MapColumnToLine(int32_t, int32_t, int32_t) override { return 0; }
    bool STDMETHODCALLTYPE AreLinesCompatible(int32_t, int32_t) override { return false; }
    HRESULT STDMETHODCALLTYPE Reserved54(int32_t, LineIdArray*) override { return E_NOTIMPL; }
    bool STDMETHODCALLTYPE Reserved55() override { return false; }
    bool STDMETHODCALLTYPE Reserved56() override { return false; }
    HRESULT STDMETHODCALLTYPE GetColumns(IFormLine*, COLUMN_INFO**, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCellFlags(IFormLine*, int32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCellValue(IFormLine*, int32_t, IQVCellData*) override { return E_NOTIMPL; }
    double STDMETHODCALLTYPE GetAmountIf(const AMOUNT_KEY*, bool, int32_t) override { return 0; }
    double STDMETHODCALLTYPE GetAmount(const AMOUNT_KEY*) override { return 0; }
    double STDMETHODCALLTYPE GetAmountOfType(int32_t, int32_t) override { return 0; }
    bool STDMETHODCALLTYPE GetAmountLineIds(LineIdArray*) override { return false; }
    int32_t STDMETHODCALLTYPE GetFactorAmount(int32_t, int32_t, double*) override { return 0; }
    HRESULT STDMETHODCALLTYPE GetPrecision(int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrecision(int32_t, int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSinglePrecision(int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSinglePrecision(int32_t, int32_t) override { return E_NOTIMPL; }
    int32_t STDMETHODCALLTYPE GetSection() override { return 0; }
    void STDMETHODCALLTYPE SetSection(int32_t) override {}
    void STDMETHODCALLTYPE SetSectionEx(int32_t, bool) override {}
    HRESULT STDMETHODCALLTYPE GetJobKindText(IHostText**, IHostText**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyIds(LineIdArray*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyInfo(int32_t, IHostText**, int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetProperty(int32_t, IQVCellData**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetProperty(int32_t, IQVCellData*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveCommonDefaultProperty(int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveTypeDefaultProperty(int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyAlias(int32_t, IQVCellData**) override { return E_NOTIMPL; }
    int32_t STDMETHODCALLTYPE SuspendNotify(int32_t, int32_t, int32_t) override { return 0; }
    void STDMETHODCALLTYPE SetCalcSuspended(bool) override {}
    void STDMETHODCALLTYPE SetAutoRecalc(bool) override {}
    void STDMETHODCALLTYPE GetStorageInfo(GUID*) override {}
    bool STDMETHODCALLTYPE SaveToDocument(IStorage*) override { return false; }
    bool STDMETHODCALLTYPE LoadFromDocument(IStorage*, ICopyContext*) override { return false; }
    HRESULT STDMETHODCALLTYPE CreateLineByName(int32_t, REFGUID, int32_t, IFormLine**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FilterLineCommands(IFormLine*, ILineCommandList*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UpdateEmptyText(IFormLine*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnIdle() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AfterLoad() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExternalPartCalculator(IExternalPartCalculator**) override
    {
        return E_NOTIMPL;
    }
    void STDMETHODCALLTYPE LoadNumberFormats() override {}
    bool STDMETHODCALLTYPE ApplyCompatibilitySwitch(IUnknown*, bool) override { return false; }
    bool STDMETHODCALLTYPE ParseNumber(const char*) override { return false; }
    HRESULT STDMETHODCALLTYPE Reserved102() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved103() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved104() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyFromMaster(IUnknown*) override { return E_NOTIMPL; }
    bool STDMETHODCALLTYPE Reserved106() override { return false; }
    void STDMETHODCALLTYPE WalkResourceEnumerators() override {}

private:
    int32_t m_id = -1;
    IHostForm* m_form = nullptr;
    IHostSite* m_site = nullptr;
    std::vector<ComPtr<IFormLine>> m_lines;
};

} // namespace devhost
