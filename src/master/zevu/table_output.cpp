#include "master/zevu/table_output.h"

#include "common/text.h"
#include "host/expense_factor.h"
#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/lines/resource_record.h"
#include "platform/oledb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <set>
#include <span>
#include <string>

namespace {

// The statements as the data source's tables expect them, spacing included.
constexpr char kInsertExpense[] =
    "INSERT INTO  Expense(FormID, SectionNumber, N, ExpCode, ExpName, Quantity, Unit, DirectCost, Salary, "
    "Machines, MachSalary, Total_DirectCost, Total_Salary, Total_Machines, Total_MachSalary, LabourCosts, "
    "MachLabourCost, Total_LabourCosts, Total_MachLabourCost, CoeffID) VALUES(%u, %u, %u, '%s', '%s', %s, "
    "'%s', %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %u);";
constexpr char kInsertCoeff[] =
    "INSERT INTO Coeff( CoeffID, DirectCostTotal, SalaryTotal, MachinesTotal, "
    "MachSalaryTotal, LabourCostTotal, MachLabourCostTotal) VALUES( %u, %s, %s, %s, "
    "%s, %s, %s);";
constexpr char kInsertMaterial[] = "INSERT INTO Materials(FormID, [Number], N, Code, Rate, Price, Used) "
                                   "VALUES( %u, %u, %u, '%s', %s, %s, %d);";
constexpr char kInsertLabour[] =
    "INSERT INTO Labour(FormID, [Number], N, Code, Rate, Price, AverageGrade)VALUES( "
    "%u, %u, %u, '%s', %s, %s, %s);";
constexpr char kInsertMachine[] =
    "INSERT INTO Machines(FormID, [Number], N, Code, Rate, Price)VALUES( %u, %u, %u, '%s', %s, %s);";
constexpr char kInsertExtMaterial[] = "INSERT INTO ExtMaterials( FormID, [Number], N, Code, Quantity, Price, "
                                      "[Used]) VALUES( %u, %u, %u, '%s', %s, %s, %d);";
constexpr char kUpdateResource[] =
    "UPDATE ResourseDesc SET Description = '%s', Unit = '%s' WHERE Code = '%s'";

constexpr wchar_t kWorkersLabour[] = L"Трудозатраты рабочих-строителей";
constexpr wchar_t kMachinistsLabour[] = L"Трудозатраты машинистов";
constexpr wchar_t kLabourUnit[] = L"чел.-ч.";

/// How the row sets of the tables are asked for, and how their columns are bound.
struct TableLayout
{
    const wchar_t* select;
    std::span<const DBTYPE> columns;
};

constexpr DBTYPE kExpenseColumns[] = {DBTYPE_I4, DBTYPE_I4,   DBTYPE_I4, DBTYPE_BSTR, DBTYPE_BSTR,
                                      DBTYPE_R8, DBTYPE_BSTR, DBTYPE_R8, DBTYPE_R8,   DBTYPE_R8,
                                      DBTYPE_R8, DBTYPE_R8,   DBTYPE_R8, DBTYPE_R8,   DBTYPE_R8,
                                      DBTYPE_R8, DBTYPE_R8,   DBTYPE_R8, DBTYPE_R8,   DBTYPE_I4};
constexpr DBTYPE kCoeffColumns[] = {DBTYPE_I4, DBTYPE_R8, DBTYPE_R8, DBTYPE_R8,
                                    DBTYPE_R8, DBTYPE_R8, DBTYPE_R8};
constexpr DBTYPE kMaterialColumns[] = {DBTYPE_I4, DBTYPE_I4, DBTYPE_I4,  DBTYPE_BSTR,
                                       DBTYPE_R8, DBTYPE_I4, DBTYPE_BOOL};
constexpr DBTYPE kExtMaterialColumns[] = {DBTYPE_I4, DBTYPE_I4, DBTYPE_I4,  DBTYPE_BSTR,
                                          DBTYPE_R8, DBTYPE_R8, DBTYPE_BOOL};
constexpr DBTYPE kLabourColumns[] = {DBTYPE_I4, DBTYPE_I4, DBTYPE_I4, DBTYPE_BSTR,
                                     DBTYPE_R8, DBTYPE_R8, DBTYPE_R8};
constexpr DBTYPE kMachineColumns[] = {DBTYPE_I4, DBTYPE_I4, DBTYPE_I4, DBTYPE_BSTR, DBTYPE_R8, DBTYPE_R8};
constexpr DBTYPE kResourceColumns[] = {DBTYPE_BSTR, DBTYPE_BSTR, DBTYPE_BSTR};

/// In the order in which a save opens them.
enum Table
{
    ExpenseTable,
    CoeffTable,
    MaterialsTable,
    ExtMaterialsTable,
    LabourTable,
    MachinesTable,
    ResourcesTable,
    TableCount,
};

const TableLayout kTables[TableCount] = {
    {L" SELECT * FROM Expense;", kExpenseColumns},
    {L" SELECT * FROM Coeff;", kCoeffColumns},
    {L" SELECT * FROM Materials;", kMaterialColumns},
    {L" SELECT * FROM ExtMaterials;", kExtMaterialColumns},
    {L" SELECT * FROM Labour;", kLabourColumns},
    {L" SELECT * FROM Machines", kMachineColumns},
    {L" SELECT * FROM ResourseDesc;", kResourceColumns},
};

/// A number with six decimals and a point, whatever the run time's locale.
std::string Number(double value)
{
    std::string text = StrFormat("%f", value);
    for (char& character : text) {
        if (character == ',')
            character = '.';
    }
    return text;
}

/// A text for the inside of an SQL literal: in the ANSI code page, its quotes doubled.
std::string Literal(std::wstring_view text)
{
    return ReplaceAll(ToAnsi(text), "'", "''");
}

template <size_t N>
std::string Literal(const wchar_t (&field)[N])
{
    return Literal(TextOf(field));
}

/// The six multipliers of a Coeff row, in its column order.
using CoeffValues = std::array<double, 6>;

CoeffValues CoeffValuesOf(const EXPENSE_FACTOR& factor)
{
    return {factor.dblDir, factor.dblSal, factor.dblMach, factor.dblMachSal, factor.dblLC, factor.dblMachLC};
}

/// A coefficient record as the save prepares it: no multiplier set but the general one and the second
/// materials value.
EXPENSE_FACTOR PreparedFactor()
{
    EXPENSE_FACTOR factor{};
    factor.cbSize = sizeof(EXPENSE_FACTOR);
    factor.dwFlags = LF_COMPONENT;
    factor.fSingle = 0;
    factor.dblDir = 1.0;
    factor.dblMat2 = 1.0;
    return factor;
}

/// One call of SaveToDataSource.
class TableExport
{
public:
    TableExport(IOpenRowset* session, IRowsetNotify* sink, uint32_t formId, uint32_t section)
        : m_session(session), m_connections(sink), m_formId(formId), m_section(section)
    {
    }

    HRESULT OpenTables()
    {
        for (int table = 0; table < TableCount; ++table) {
            if (const HRESULT result = Open(kTables[table], m_tables[table]); FAILED(result))
                return result;
            m_connections.Connect(m_tables[table].Rows().Get());
        }
        return S_OK;
    }

    /// Walks the lines; S_OK, or the first INSERT that failed.
    HRESULT WriteLines(IEnumLines* lines, IExpenseMaster* model)
    {
        ComPtr<IFormLine> line;
        LinePosition position = nullptr;
        HRESULT result = lines->First(line.Put(), &position);
        if (FAILED(result))
            return result;
        while (SUCCEEDED(result)) {
            WriteLine(line.Get(), model);
            line = nullptr;
            result = lines->Next(position, line.Put(), &position);
        }
        return m_firstFailure;
    }

private:
    HRESULT Open(const TableLayout& layout, oledb::Command& command)
    {
        oledb::PropertySet properties(oledb::kRowsetProperties);
        properties.Require(DBPROP_IRowsetChange, true)
            .Require(DBPROP_IConnectionPointContainer, true)
            .Require(DBPROP_UPDATABILITY, LONG{DBPROPVAL_UP_INSERT | DBPROPVAL_UP_DELETE});
        HRESULT result = command.Open(m_session, layout.select, &properties, nullptr, oledb::kDefaultDialect,
                                      oledb::RowsetRequest::Unbound);
        if (FAILED(result))
            return result;
        if (!command.Rows().Get())
            return E_FAIL;
        std::vector<oledb::ColumnBinding> bindings;
        for (size_t i = 0; i < layout.columns.size(); ++i)
            bindings.push_back({static_cast<DBORDINAL>(i + 1), layout.columns[i]});
        result = command.Rows().Bind(bindings);
        return FAILED(result) ? result : S_OK;
    }

    void WriteLine(IFormLine* line, IExpenseMaster* model)
    {
        if (!line)
            return;
        LINE_TYPE_KEY type{};
        line->GetLineType(&type);
        _EXTENDED_DATA* data = line->GetData();
        if (model->IsExpenseLine(type.iTypeID)) {
            if (data && data->iType == RecordType::Expense)
                WriteRate(line, data->Expense);
        } else if (model->IsMaterialLine(type.iTypeID)) {
            if (data && data->iType == RecordType::Blocks && data->Blocks.pBlocks[LineBlock::Record])
                WriteMaterialLine(CResourceRecord(
                    data->Blocks.pBlocks[LineBlock::Record],
                    static_cast<size_t>(std::max(data->Blocks.cbBlocks[LineBlock::Record], 0))));
        }
    }

    void WriteRate(IFormLine* line, const SINGLE_EXPENSE& rate)
    {
        EXPENSE_FACTOR factor = PreparedFactor();
        factor.dblSal = line->GetFactor(SI_SALARY);
        factor.dblMachSal = line->GetFactor(SI_MACH_SALARY);
        factor.dblMach = line->GetFactor(SI_MACHINE);
        factor.dblMat = line->GetFactor(SI_MATERIAL);
        factor.dblLC = line->GetFactor(SI_LABOUR_COST);
        factor.dblMachLC = line->GetFactor(SI_MACH_LABOUR_COST);
        ULONG coeffId = 0;
        if (FAILED(FindOrAddCoeff(CoeffValuesOf(factor), &coeffId)))
            coeffId = 0;

        EXPENSE_FACTOR ownFactor = PreparedFactor();
        ownFactor.dblMachLC = ownFactor.dblSal = ownFactor.dblMach = ownFactor.dblMat = ownFactor.dblLC =
            ownFactor.dblMachSal = 1.0;
        line->GetFactorRecord(&ownFactor);

        double labour = 0;
        double machLabour = 0;
        for (int i = 0; i < rate.iLabourCount && rate.pLabourCosts; ++i) {
            const LabourCost& entry = rate.pLabourCosts[i].Labour;
            if (TextOf(entry.wcCode) == L"1")
                labour += entry.dblCost;
            else if (TextOf(entry.wcCode) == L"2")
                machLabour += entry.dblCost;
        }
        // The column takes a substitute; the line's own record is left as it is.
        if (machLabour == 0.0)
            machLabour = rate.dblMachines * ownFactor.dblMachLC;

        const double quantity = rate.dblQuantity;
        const std::string statement = StrFormat(
            kInsertExpense, m_formId, m_section, m_number, Literal(rate.wcCode).c_str(),
            Literal(rate.wcName).c_str(), Number(quantity).c_str(), Literal(rate.wcUnit).c_str(),
            Number(rate.dblDirectCost).c_str(), Number(rate.dblSalary).c_str(),
            Number(rate.dblMachines).c_str(), Number(rate.dblMachSalary).c_str(),
            Number(rate.dblDirectCost * quantity).c_str(), Number(rate.dblSalary * quantity).c_str(),
            Number(rate.dblMachines * quantity).c_str(), Number(rate.dblMachSalary * quantity).c_str(),
            Number(labour).c_str(), Number(machLabour).c_str(), Number(labour * quantity).c_str(),
            Number(machLabour * quantity).c_str(), static_cast<unsigned>(coeffId));
        if (FAILED(Insert(statement)))
            return;

        for (int i = 0; i < rate.iMaterialCount && rate.pMaterials; ++i) {
            const EXPENSE_MATERIAL& material = rate.pMaterials[i].Material;
            KeepResource(TextOf(material.wcCode), TextOf(material.wcName), TextOf(material.wcUnit));
            Insert(StrFormat(kInsertMaterial, m_formId, m_section, m_number, Literal(material.wcCode).c_str(),
                             Number(material.dblRate).c_str(),
                             Number(std::trunc(material.dblPrice) + 0.0).c_str(),
                             static_cast<int>(material.fUsed)));
        }
        for (int i = 0; i < rate.iLabourCount && rate.pLabourCosts; ++i) {
            const LabourCost& entry = rate.pLabourCosts[i].Labour;
            const std::wstring_view code = TextOf(entry.wcCode);
            const wchar_t* description = code == L"1"   ? kWorkersLabour
                                         : code == L"2" ? kMachinistsLabour
                                                        : L"";
            KeepResource(code, description, kLabourUnit);
            Insert(StrFormat(kInsertLabour, m_formId, m_section, m_number, Literal(entry.wcCode).c_str(),
                             Number(entry.dblCost).c_str(), Number(0.0).c_str(),
                             Number(entry.dblAverageGrade).c_str()));
        }
        for (int i = 0; i < rate.iMachineCount && rate.pMachines; ++i) {
            const EXPENSE_MACHINE& machine = rate.pMachines[i].Machine;
            KeepResource(TextOf(machine.wcCode), TextOf(machine.wcName), TextOf(machine.wcUnit));
            Insert(StrFormat(kInsertMachine, m_formId, m_section, m_number, Literal(machine.wcCode).c_str(),
                             Number(machine.dblRate).c_str(), Number(machine.dblPrice).c_str()));
        }
        ++m_number;
    }

    /// A material line's row. The oldest lines hold only the record of a rate's material, which has no
    /// quantity: theirs is written as 0. A record too short for even that is no material to write.
    void WriteMaterialLine(const CResourceRecord& record)
    {
        const auto* material = record.As<EXPENSE_MATERIAL>();
        if (!material)
            return;
        const double* quantity = record.FieldOf<EXP_MATERIAL2>(&EXP_MATERIAL::dblQuantity);
        KeepResource(TextOf(material->wcCode), TextOf(material->wcName), TextOf(material->wcUnit));
        Insert(StrFormat(kInsertExtMaterial, m_formId, m_section, m_number, Literal(material->wcCode).c_str(),
                         Number(quantity ? *quantity : 0.0).c_str(), Number(material->dblPrice).c_str(),
                         static_cast<int>(material->fUsed)));
        ++m_number;
    }

    /// The id of the Coeff row with these values, added when there is none. The rows there before the save
    /// are read once; the rows that this save inserted count too, since the row set opened at its start need
    /// not show them. So each rate costs a look-up, not a walk over the rows.
    HRESULT FindOrAddCoeff(const CoeffValues& values, ULONG* id)
    {
        if (!m_coeffRowsRead) {
            ReadCoeffRows();
            m_coeffRowsRead = true;
        }
        // A value that is not a number equals no row.
        const bool comparable =
            std::none_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
        if (comparable) {
            if (const auto found = m_coeffIds.find(values); found != m_coeffIds.end()) {
                *id = found->second;
                return S_OK;
            }
        }
        while (m_takenCoeffIds.contains(m_freeCoeffId))
            ++m_freeCoeffId;
        const ULONG newId = m_freeCoeffId;
        const HRESULT result =
            Insert(StrFormat(kInsertCoeff, static_cast<unsigned>(newId), Number(values[0]).c_str(),
                             Number(values[1]).c_str(), Number(values[2]).c_str(), Number(values[3]).c_str(),
                             Number(values[4]).c_str(), Number(values[5]).c_str()));
        if (FAILED(result))
            return result;
        m_takenCoeffIds.insert(newId);
        if (comparable)
            m_coeffIds.emplace(values, newId);
        *id = newId;
        return S_OK;
    }

    /// The ids of the Coeff rows, and the first id of each set of values.
    void ReadCoeffRows()
    {
        oledb::Rowset& rows = m_tables[CoeffTable].Rows();
        for (HRESULT moved = rows.MoveFirst(); moved == S_OK; moved = rows.MoveNext()) {
            LONG rowId = 0;
            CoeffValues row{};
            rows.Buffer().GetValue(1, &rowId);
            for (size_t i = 0; i < row.size(); ++i)
                rows.Buffer().GetValue(static_cast<DBORDINAL>(i + 2), &row[i]);
            m_takenCoeffIds.insert(static_cast<ULONG>(rowId));
            if (std::none_of(row.begin(), row.end(), [](double v) { return std::isnan(v); }))
                m_coeffIds.emplace(row, static_cast<ULONG>(rowId));
        }
    }

    /// Adds the resource to the dictionary, or updates the one of its code.
    void KeepResource(std::wstring_view code, std::wstring_view description, std::wstring_view unit)
    {
        oledb::Rowset& rows = m_tables[ResourcesTable].Rows();
        const HRESULT inserted = ComBoundary([&] {
            rows.Buffer().SetBstr(1, code);
            rows.Buffer().SetBstr(2, description);
            rows.Buffer().SetBstr(3, unit);
            return rows.Insert();
        });
        rows.Buffer().FreeValues();
        if (SUCCEEDED(inserted))
            return;
        oledb::Command update;
        update.Open(m_session,
                    ToWide(StrFormat(kUpdateResource, Literal(description).c_str(), Literal(unit).c_str(),
                                     Literal(code).c_str())),
                    nullptr, nullptr, oledb::kDefaultDialect, oledb::RowsetRequest::None);
    }

    /// Runs an INSERT; E_FAIL when it failed, which the save answers at its end.
    HRESULT Insert(const std::string& statement)
    {
        oledb::PropertySet properties(oledb::kRowsetProperties);
        properties.Require(DBPROP_IRowsetChange, true)
            .Require(DBPROP_UPDATABILITY,
                     LONG{DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_INSERT | DBPROPVAL_UP_DELETE});
        oledb::Command command;
        const HRESULT result = command.Open(m_session, ToWide(statement), &properties, nullptr,
                                            oledb::kDefaultDialect, oledb::RowsetRequest::Unbound);
        if (SUCCEEDED(result))
            return S_OK;
        if (SUCCEEDED(m_firstFailure))
            m_firstFailure = E_FAIL;
        return E_FAIL;
    }

    IOpenRowset* m_session;
    // The commands close before the connections are undone, and those before the session goes.
    CRowsetNotifyConnections m_connections;
    oledb::Command m_tables[TableCount];
    uint32_t m_formId;
    uint32_t m_section;
    uint32_t m_number = 1;
    bool m_coeffRowsRead = false;
    std::map<CoeffValues, ULONG> m_coeffIds;
    std::set<ULONG> m_takenCoeffIds;
    ULONG m_freeCoeffId = 1;
    HRESULT m_firstFailure = S_OK;
};

} // namespace

HRESULT CRowsetNotifyConnections::Connect(IUnknown* rowset)
{
    const auto container = QueryAs<IConnectionPointContainer>(rowset);
    if (!container)
        return E_NOINTERFACE;
    ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(__uuidof(IRowsetNotify), point.Put())) || !point)
        return E_NOINTERFACE;
    DWORD cookie = 0;
    if (FAILED(point->Advise(m_sink, &cookie)))
        return E_FAIL;
    m_connections.emplace_back(std::move(point), cookie);
    return S_OK;
}

void CRowsetNotifyConnections::DisconnectAll() noexcept
{
    for (auto& [point, cookie] : m_connections)
        point->Unadvise(cookie);
    m_connections.clear();
}

HRESULT CTableOutput::GetClassID(CLSID* classId)
{
    return m_master.GetClassID(classId);
}

HRESULT CTableOutput::PrepareDataSource(IUnknown*)
{
    return S_OK;
}

HRESULT CTableOutput::LoadFromDataSource(IUnknown*, VARIANT)
{
    return E_NOTIMPL;
}

HRESULT CTableOutput::SaveToDataSource(IUnknown* dataSource, VARIANT formId, BOOL prepared)
{
    return ComBoundary([&]() -> HRESULT {
        if (formId.vt != VT_I4 || !dataSource)
            return E_INVALIDARG;
        const auto session = QueryAs<IOpenRowset>(dataSource);
        if (!session)
            return E_INVALIDARG;
        if (!prepared) {
            if (const HRESULT result = PrepareDataSource(dataSource); FAILED(result))
                return result;
        }
        const auto section = static_cast<uint32_t>(m_master.GetSection());
        const auto model = QueryAs<IExpenseMaster>(ControllingUnknown());
        if (!model)
            return E_NOINTERFACE;

        TableExport output(session.Get(), this, static_cast<uint32_t>(formId.lVal), section);
        if (const HRESULT result = output.OpenTables(); FAILED(result))
            return result;
        ComPtr<IEnumLines> lines;
        if (const HRESULT result = m_master.GetLines(lines.Put()); FAILED(result) || !lines)
            return FAILED(result) ? result : E_FAIL;
        return output.WriteLines(lines.Get(), model.Get());
    });
}

HRESULT CTableOutput::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    if (!sink)
        return E_INVALIDARG;
    auto notify = QueryAs<IRowsetNotify>(sink);
    if (!notify)
        return E_INVALIDARG;
    return ComBoundary([&] {
        const DWORD next = m_sinks.empty() ? 1 : m_sinks.rbegin()->first + 1;
        m_sinks.emplace(next, std::move(notify));
        *cookie = next;
    });
}

HRESULT CTableOutput::Unadvise(DWORD cookie)
{
    const auto found = m_sinks.find(cookie);
    if (found == m_sinks.end())
        return OLE_E_NOCONNECTION;
    // The sink may call back while it is let go.
    const ComPtr<IRowsetNotify> removed = std::move(found->second);
    m_sinks.erase(found);
    return S_OK;
}

template <class Call>
HRESULT CTableOutput::Forward(Call call)
{
    return ComBoundary([&] {
        std::vector<ComPtr<IRowsetNotify>> sinks;
        sinks.reserve(m_sinks.size());
        for (const auto& [cookie, sink] : m_sinks)
            sinks.push_back(sink);
        HRESULT answer = S_OK;
        for (const ComPtr<IRowsetNotify>& sink : sinks) {
            if (call(sink.Get()) == S_FALSE)
                answer = S_FALSE;
        }
        return answer;
    });
}

HRESULT CTableOutput::OnFieldChange(IRowset* rowset, HROW row, DBORDINAL columnCount, DBORDINAL columns[],
                                    DBREASON reason, DBEVENTPHASE phase, BOOL cantDeny)
{
    return Forward([&](IRowsetNotify* sink) {
        return sink->OnFieldChange(rowset, row, columnCount, columns, reason, phase, cantDeny);
    });
}

HRESULT CTableOutput::OnRowChange(IRowset* rowset, DBCOUNTITEM rowCount, const HROW rows[], DBREASON reason,
                                  DBEVENTPHASE phase, BOOL cantDeny)
{
    return Forward([&](IRowsetNotify* sink) {
        return sink->OnRowChange(rowset, rowCount, rows, reason, phase, cantDeny);
    });
}

HRESULT CTableOutput::OnRowsetChange(IRowset* rowset, DBREASON reason, DBEVENTPHASE phase, BOOL cantDeny)
{
    return Forward(
        [&](IRowsetNotify* sink) { return sink->OnRowsetChange(rowset, reason, phase, cantDeny); });
}
