#pragma once

// The cost table under the ZEVU aggregated price norms: the one master the host creates from this module.

#include "master/zevu/expense_master_pi.h"
#include "master/zevu/zevu_line_types.h"

class CExpenseTabrelon : public CExpenseMasterPI
{
public:
    static constexpr int32_t kLineTypeBase = kZevuLineTypeBase;

    CExpenseTabrelon();

    // The host's protocol.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    void STDMETHODCALLTYPE Configure(int32_t value) override;
    double STDMETHODCALLTYPE GetAmount(const AMOUNT_KEY* key) override;
    double STDMETHODCALLTYPE GetAmountOfType(int32_t type, int32_t definer) override;
    HRESULT STDMETHODCALLTYPE GetSinglePrecision(int32_t* numberDigits, int32_t* moneyDigits) override;
    HRESULT STDMETHODCALLTYPE SetSinglePrecision(int32_t numberDigits, int32_t moneyDigits) override;
    HRESULT STDMETHODCALLTYPE GetPropertyInfo(int32_t id, IHostText** name, int32_t* flags) override;
    HRESULT STDMETHODCALLTYPE SetProperty(int32_t id, IQVCellData* value) override;
    void STDMETHODCALLTYPE HandleChangeNotice(IChangeNoticeList* notices) override;
    void STDMETHODCALLTYPE GetStorageInfo(GUID* info) override;
    /// The master's pages, then those of the selected lines.
    HRESULT STDMETHODCALLTYPE FillPropertySheet(IHostPropertySheet* sheet, int32_t count,
                                                const int32_t* lineIds) override;

    /// One rate line gets the table's own rate page; the coefficients page and the pages of the other kinds
    /// are the expense master's.
    void AddLinePropertyPages(IHostPropertySheet* sheet, int32_t count, const int32_t* lineIds) override;

    // The form texts of the expense master that this table does not read.
    std::string GetFormPropertyText269() override { return {}; }
    std::string GetFormPropertyText283() override { return {}; }
    int32_t GetDefaultCapacity() override { return 2000; }

    void AddInterfaces(ComRoot& identity) override;
    /// A returnable material under a rate gives the total of its record (resource_total.cpp).
    HRESULT GetMappedValueEx(double* value, IFormLine* line, int column) override;

    // The fields of the table's lines: what the user typed goes into the record, the record into the
    // fields. False for a null line or a record of another kind.
    bool SyncExpenseLine(IFormLine* line, int32_t field) override;
    bool SyncExpenseLineV1(IFormLine* line, int32_t field) override;
    bool SyncExpenseLineV2(IFormLine* line, int32_t field) override;
    bool SyncAdditionalSumLine(IFormLine* line, int32_t field) override;
    bool SyncResourceLine(IFormLine* line, int32_t field) override;
    bool SyncResourceBackLine(IFormLine* line, int32_t field) override;
    bool SyncMaterialLine(IFormLine* line, int32_t field) override;
    bool SyncMaterialLineV1(IFormLine* line, int32_t field) override;
    bool SyncTransportLine(IFormLine* line, int32_t field) override;
    bool SyncLoadUnloadLine(IFormLine* line, int32_t field) override;
    bool SyncMachineLine(IFormLine* line, int32_t field) override;

    bool SetupExpenseLine(IFormLine* line) override;
    bool SetupMaterialResourceLine(IFormLine* line) override;
    bool SetupReturnableMaterialResourceLine(IFormLine* line) override;
    bool SetupMaterialLine(IFormLine* line) override;
    bool SetupTotalLine(IFormLine* line) override;
    bool SetupBackTotalLine(IFormLine* line) override;
    bool SetupFactorLine(IFormLine* line) override;
    bool SetupFactorLineEx(IFormLine* line) override;
    bool SetupTransportLine(IFormLine* line) override;
    bool SetupLoadingLine(IFormLine* line) override;
    bool SetupMachineLine(IFormLine* line) override;

    // The "ProjectInstitutes" texts of lines: the texts of the quantity cell (key -1) and, but for rates, of
    // the unit-price cell (key 1).
    bool CanStoreExpenseInstitute(int32_t lineId, int32_t key, std::string& text) override;
    bool CanStoreMaterialInstitute(int32_t lineId, int32_t key, std::string& text) override;
    bool CanStoreMachineInstitute(int32_t lineId, int32_t key, std::string& text) override;
    bool CanStoreLoadUnloadInstitute(int32_t lineId, int32_t key, std::string& text) override;
    bool CanStoreTransportInstitute(int32_t lineId, int32_t key, std::string& text) override;
    bool SetExpenseInstitute(int32_t lineId, int32_t key, std::string text) override;
    bool SetMaterialInstitute(int32_t lineId, int32_t key, std::string text) override;
    bool SetMachineInstitute(int32_t lineId, int32_t key, std::string text) override;
    bool SetLoadUnloadInstitute(int32_t lineId, int32_t key, std::string text) override;
    bool SetTransportInstitute(int32_t lineId, int32_t key, std::string text) override;

    /// The engine leaves a rate's unit and current cost and its two texts in the item.
    bool ApplyExpenseCalcItem(IFormLine* line, LINE_CALC_ITEM& item) override;

    // Secondary interfaces.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    HRESULT MapLineType(int32_t category, int32_t* field) override;
    HRESULT MapLineTypeEx(int32_t category, int32_t* field, int32_t unused, int32_t variant) override;
    HRESULT CopyTuneReserved3() override { return S_FALSE; }
    HRESULT CopyTuneReserved4() override { return S_FALSE; }
    /// The total in roubles where it is money, like the table's amounts.
    HRESULT GetJobKindTotalByType(const int* indexingKey, const int* indirectKey, int type, double* total,
                                  const int* skip) override;

private:
    /// After the notices were handled: factor lines whose values changed show them again.
    void SetupChangedFactorLines(IChangeNoticeList* notices);
};
