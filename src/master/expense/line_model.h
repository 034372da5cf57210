#pragma once

// IExpenseMaster and ISectionLineInfo of the expense masters: which kind a line is, the identity of priced
// lines and the master's machinists' grade, for the host and for other masters. The tests of a line's kind
// are the host's own names of the kinds, each answered by the kinds it names.

#include "host/expense_master.h"
#include "host/line_kinds.h"
#include "master/basechange/rate_replacement.h"
#include "master/expense/expense_master.h"
#include "master/persist/compatible_data.h"

class CExpenseLineModel final : public ComPart<IExpenseMaster>
{
public:
    CExpenseLineModel(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    int STDMETHODCALLTYPE Reserved3() override { return m_master.MasterKind(); }
    int STDMETHODCALLTYPE Reserved4() override { return 0; }
    int STDMETHODCALLTYPE IsExpenseLine(int type) override { return Is(type, LT_EXPENSE); }
    int STDMETHODCALLTYPE IsExpenseLineV1(int type, int variant) override
    {
        return Is(type, LT_EXPENSE) && variant == 1;
    }
    int STDMETHODCALLTYPE IsMaterialResourceLine(int type) override { return Is(type, LT_RESOURCE); }
    int STDMETHODCALLTYPE IsReturnableMaterialResourceLine(int type) override
    {
        return Is(type, LT_RESOURCE_BACK);
    }
    int STDMETHODCALLTYPE IsMachineResourceLine(int type) override
    {
        return m_master.IsMachineResourceLineType(type) ? 1 : 0;
    }
    int STDMETHODCALLTYPE IsMaterialLine(int type) override { return Is(type, LT_MATERIAL); }
    int STDMETHODCALLTYPE IsMaterialLineV1(int type, int variant) override
    {
        return Is(type, LT_MATERIAL) && variant == 1;
    }
    int STDMETHODCALLTYPE IsTransportLine(int type) override;
    int STDMETHODCALLTYPE IsLoadingLine(IFormLine* line) override;
    int STDMETHODCALLTYPE IsUnloadingLine(IFormLine* line) override;
    int STDMETHODCALLTYPE IsMachineLine(int type) override
    {
        return m_master.IsMachineLineType(type) ? 1 : 0;
    }
    int STDMETHODCALLTYPE IsFactorLine(int type) override { return Is(type, LT_FACTOR); }
    int STDMETHODCALLTYPE IsLabourResourceLine(int type) override { return Is(type, LT_LABOUR_RESOURCE); }
    int STDMETHODCALLTYPE IsMachinistLabourResourceLine(int type) override
    {
        return Is(type, LT_MACHINIST_LABOUR_RESOURCE);
    }
    int STDMETHODCALLTYPE IsAdditionalSumLine(int type) override { return Is(type, LT_ADDITIONAL_SUM); }
    int STDMETHODCALLTYPE IsTotalLine(int type) override { return Is(type, LT_TOTAL); }
    int STDMETHODCALLTYPE IsTextLine(int type) override { return Is(type, LT_TEXT); }
    int STDMETHODCALLTYPE IsSectionNameLine(int type) override { return Is(type, LT_SECTION); }

    // The line objects through which the host reads the table.
    HRESULT STDMETHODCALLTYPE EnumMaterials(IEnumExpMaterials** materials) override;
    HRESULT STDMETHODCALLTYPE EnumMachines(IEnumExpMachines** machines) override;
    HRESULT STDMETHODCALLTYPE EnumExpenses(IEnumExpenses** rates) override;
    HRESULT STDMETHODCALLTYPE EnumExpDataLines(IEnumExpDataLines** lines) override;
    HRESULT STDMETHODCALLTYPE CreateExpDataLine(IFormLine* line, IExpDataLine** object) override;

    HRESULT STDMETHODCALLTYPE GetAverageMachinistGrade(double* grade) override;
    int STDMETHODCALLTYPE Reserved29() override { return 1; }
    HRESULT STDMETHODCALLTYPE SetAverageMachinistGrade(const double* grade) override;
    void* STDMETHODCALLTYPE GetLineBlockAt1568(SINGLE_EXPENSE* rate) override;
    GUID* STDMETHODCALLTYPE GetLineIdentityAt1604(SINGLE_EXPENSE* rate) override;
    HRESULT STDMETHODCALLTYPE FindResourceLineOfRate(IFormLine** line, int rateLineId, int number) override;
    HRESULT STDMETHODCALLTYPE GetLineIdentity(int lineId, GUID* guid, std::uint16_t* marker,
                                              double* quantity) override;
    HRESULT STDMETHODCALLTYPE SetLineIdentity(int lineId, const GUID* guid, const std::uint16_t* marker,
                                              const double* quantity) override;
    HRESULT STDMETHODCALLTYPE ReplaceRatesFromBase(const CountedArray<int>* lineIds,
                                                   const CountedArray<LPCWSTR>* skippedBases,
                                                   const CountedArray<LPCWSTR>* targetBase,
                                                   IRateReplacementLog* log) override
    {
        return ::ReplaceRatesFromBase(m_master, lineIds, skippedBases, targetBase, log);
    }
    int STDMETHODCALLTYPE IsAverageMachinistGradeUsed() override;
    MachineAuxMap* STDMETHODCALLTYPE GetExpResMap() override { return &m_master.ResourceState().m_lstExpRes; }
    HiddenResourceMap* STDMETHODCALLTYPE GetHiddenResourceMap() override
    {
        return &m_master.ResourceState().m_mapHiddenResources;
    }
    HRESULT STDMETHODCALLTYPE LoadCompatibleData(IStorage* storage) override
    {
        return ::LoadCompatibleData(m_master, storage);
    }
    HRESULT STDMETHODCALLTYPE RenumberLines() override { return m_master.RenumberLines(); }

private:
    int Is(int type, int kind) const { return m_master.KindOf(type) == kind ? 1 : 0; }

    CExpenseMaster& m_master;
};

/// ISectionLineInfo: the section-name test of IExpenseMaster.
class CSectionLineInfo final : public ComPart<ISectionLineInfo>
{
public:
    CSectionLineInfo(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    int STDMETHODCALLTYPE IsSectionNameLine(int type) override
    {
        return m_master.KindOf(type) == LT_SECTION ? 1 : 0;
    }

private:
    CExpenseMaster& m_master;
};
