#pragma once

// The property pages of the lines of the cost table other than the rate page: each shows the main values
// of its first line, read-only.

#include "platform/com_ptr.h"
#include "ui/pages/values_page.h"

#include <cstdint>
#include <optional>
#include <vector>

class CQVKMaster;
struct IFormLine;

/// The main values of the first of the lines: its code, name, unit, amount and price, read from its own
/// record; none when it cannot be opened. More than one line adds their number.
std::vector<ShownValue> LineValues(CQVKMaster* master, const std::vector<int>& lineIds);

/// A page that shows the code, name, unit, amount and price of the first of its lines, read from the
/// line's own record when the window is made, and the line's two job kinds unless the job-kind options
/// (`IJobKindModule::GetOptions`) give lines none.
class CLinePropValuesPage : public CValuesPage
{
public:
    CLinePropValuesPage(std::string title, CQVKMaster* master, std::vector<int> lineIds,
                        std::optional<uint32_t> jobKindOptions = std::nullopt);

protected:
    std::vector<ShownValue> Values() const override;
    /// The first of the lines; null when it cannot be opened.
    ComPtr<IFormLine> FirstLine() const;

private:
    ComPtr<CQVKMaster> m_master;
    std::vector<int> m_lineIds;
    std::optional<uint32_t> m_jobKindOptions;
};

/// The pages of the line kinds; `lineIds` are the selected lines, the first of which is shown. The pages edit
/// nothing, so the defaults words of new transport and loading lines that they are given stay as they are.
/// The resources of a rate: its materials, machines and labour, each with its code, name, amount and unit.
class CExpensePropPage : public CLinePropValuesPage
{
public:
    CExpensePropPage(CQVKMaster* master, int lineId) : CLinePropValuesPage("Ресурсы", master, {lineId}) {}

protected:
    std::vector<ShownValue> Values() const override;
};

class CTotalsPropDlg : public CLinePropValuesPage
{
public:
    CTotalsPropDlg(CQVKMaster* master, int lineId) : CLinePropValuesPage("Итоги", master, {lineId}) {}
};

class CAddSumDlg : public CLinePropValuesPage
{
public:
    CAddSumDlg(CQVKMaster* master, std::vector<int> lineIds, uint32_t jobKindOptions)
        : CLinePropValuesPage("Дополнительная сумма", master, std::move(lineIds), jobKindOptions)
    {
    }
};

class CMaterialPropDlg : public CLinePropValuesPage
{
public:
    CMaterialPropDlg(CQVKMaster* master, std::vector<int> lineIds, uint32_t jobKindOptions)
        : CLinePropValuesPage("Материал", master, std::move(lineIds), jobKindOptions)
    {
    }
};

class CMachinePage : public CLinePropValuesPage
{
public:
    CMachinePage(CQVKMaster* master, int lineId) : CLinePropValuesPage("Машина", master, {lineId}) {}
};

class CTransportPage : public CLinePropValuesPage
{
public:
    CTransportPage(int lineId, CQVKMaster* master, uint32_t jobKindOptions, int32_t* /*transportDefault*/)
        : CLinePropValuesPage("Перевозка", master, {lineId}, jobKindOptions)
    {
    }
};

class CLoadUnloadPage : public CLinePropValuesPage
{
public:
    CLoadUnloadPage(CQVKMaster* master, std::vector<int> lineIds, uint32_t jobKindOptions,
                    int32_t* /*loadUnloadDefault*/)
        : CLinePropValuesPage("Погрузка и разгрузка", master, std::move(lineIds), jobKindOptions)
    {
    }
};

class CUnusedMachinePage : public CLinePropValuesPage
{
public:
    CUnusedMachinePage(CQVKMaster* master, int lineId, uint32_t jobKindOptions)
        : CLinePropValuesPage("Машина", master, {lineId}, jobKindOptions)
    {
    }
};

struct IExpenseMaster;
struct IHostForm;

/// The properties of the table with their values.
std::vector<ShownValue> MasterValues(CQVKMaster* master);

/// The page of the table itself: its properties with their values.
class CMasterPropPage : public CValuesPage
{
public:
    CMasterPropPage(CQVKMaster* master, IHostForm* form);

protected:
    std::vector<ShownValue> Values() const override;

private:
    ComPtr<CQVKMaster> m_master;
};

/// The same page for a master that asks for it in place of CMasterPropPage.
class CMasterPropDlg : public CValuesPage
{
public:
    CMasterPropDlg(CQVKMaster* master, IExpenseMaster* expenseMaster);

protected:
    std::vector<ShownValue> Values() const override;

private:
    ComPtr<CQVKMaster> m_master;
};

/// The two job kinds of the whole estimate, which lines take where the options say so.
class CWorkTypePage : public CValuesPage
{
public:
    explicit CWorkTypePage(CQVKMaster* master);

protected:
    std::vector<ShownValue> Values() const override;

private:
    ComPtr<CQVKMaster> m_master;
};
