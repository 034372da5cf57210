#include "damage/estimate_session.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "damage/xml_text.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/reference/reference_data.h"
#include "devhost/storage/memory_storage.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "host/module_class.h"
#include "platform/automation.h"
#include "platform/task_memory.h"

#include <sstream>

namespace damage {

std::string Describe(const LineView& view)
{
    std::ostringstream out;
    out << "kind " << view.kind << ":";
    for (const auto& [field, text] : view.cells)
        out << " " << field << "='" << ToAnsi(text) << "'";
    for (const double total : view.totals)
        out << " " << total;
    return out.str();
}

EstimateSession::EstimateSession()
    : m_document(MakeCom<devhost::Document>()), m_form(m_document->AddForm("Смета"))
{
    using namespace devhost::sample;
    m_form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
    m_form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
    m_form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
}

EstimateSession::~EstimateSession()
{
    m_document->Close();
}

CQVKMaster& EstimateSession::NewTable()
{
    ComPtr<IUnknown> object;
    ThrowIfFailed(CoCreateInstance(CLSID_ExpenseTabrelon, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   object.PutVoid()));
    CQVKMaster& table = m_form.AddMaster(object.Get());
    table.InitNew();
    return table;
}

bool EstimateSession::OpenTable(IStorage* own, IStorage* table)
{
    ComPtr<IUnknown> object;
    ThrowIfFailed(CoCreateInstance(CLSID_ExpenseTabrelon, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   object.PutVoid()));
    return m_form.OpenMaster(object.Get(), own, table);
}

bool EstimateSession::OpenFromDocument(IStorage* own, IStorage* table)
{
    const devhost::MemoryStorage withoutLines = devhost::MemoryStorage::CopyOf(own);
    withoutLines.Remove(L"Lines");
    return OpenTable(withoutLines.Get(), table);
}

std::vector<int32_t> EstimateSession::LineIds() const
{
    TaskArray<int32_t> ids;
    ThrowIfFailed(Table().GetLineIds(ids.Put()));
    return ids.ToVector();
}

std::vector<LineView> EstimateSession::Lines() const
{
    std::vector<LineView> views;
    for (const int32_t id : LineIds()) {
        ComPtr<IFormLine> line;
        ThrowIfFailed(Table().GetLine(id, line.Put()));
        LineView view{GetLineType(line.Get()) - kLineTypeBase, {}, {}};
        CountedArray<int32_t> fields{};
        line->GetPropertyIds(&fields.items, &fields.count);
        const TaskArray<int32_t> owned = TaskArray<int32_t>::Adopt(fields);
        for (const int32_t field : owned)
            if (field != LineField::Caption) // the position number follows the table, not the line
                view.cells[field] = GetLinePropertyText(line.Get(), field);
        if (const _EXTENDED_DATA* data = line->GetData(); data && data->iType == RecordType::Expense)
            view.totals = {data->Expense.dblDirectTotal, data->Expense.dblSalaryTotal,
                           data->Expense.dblMachinesTotal, data->Expense.dblMaterialsTotal};
        views.push_back(std::move(view));
    }
    return views;
}

std::wstring EstimateSession::ExportXml() const
{
    const ComPtr<IXMLDOMDocument> document = NewXmlDocument();
    ComPtr<IXMLDOMElement> parent;
    ThrowIfFailed(document->createElement(Bstr(L"Exchange").Get(), parent.Put()));
    const auto context = MakeCom<devhost::SyncIdMap>();
    const auto exchange = QueryAs<IPelitExchange>(&Table());
    if (!exchange)
        throw ECOMError(E_NOINTERFACE);
    ThrowIfFailed(exchange->Export(parent.Get(), document.Get(), context.Get()));
    ComPtr<IXMLDOMNode> table;
    ThrowIfFailed(parent->get_firstChild(table.Put()));
    if (!table)
        throw ECOMError(E_FAIL);
    return XmlOf(table.Get());
}

} // namespace damage
