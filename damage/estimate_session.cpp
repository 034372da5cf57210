#include "damage/estimate_session.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "devhost/console_text.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/storage/memory_storage.h"
#include "host/exchange_interfaces.h"
#include "host/host_ids.h"
#include "host/line_records.h"
#include "platform/automation.h"
#include "platform/task_memory.h"

#include <sstream>

namespace damage {

std::string Describe(const LineView& view)
{
    std::ostringstream out;
    out << "kind " << view.kind << ":";
    for (const auto& [field, text] : view.cells)
        out << " " << field << "='" << ToUtf8(text) << "'";
    for (const double total : view.totals)
        out << " " << total;
    for (const std::wstring& entry : view.record)
        out << " [" << ToUtf8(entry) << "]";
    return out.str();
}

bool EstimateSession::OpenFromDocument(IStorage* own, IStorage* table)
{
    const devhost::MemoryStorage withoutLines = devhost::MemoryStorage::CopyOf(own);
    if (withoutLines.Has(L"Lines"))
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
        LineView view{GetLineType(line.Get()) - m_lineTypeBase, {}, {}};
        CountedArray<int32_t> fields{};
        line->GetPropertyIds(&fields.items, &fields.count);
        const TaskArray<int32_t> owned = TaskArray<int32_t>::Adopt(fields);
        for (const int32_t field : owned)
            if (field != LineField::Caption) // the position number follows the table, not the line
                view.cells[field] = GetLinePropertyText(line.Get(), field);
        if (const _EXTENDED_DATA* data = line->GetData(); data && data->iType == RecordType::Expense)
            view.totals = {data->Expense.dblDirectTotal, data->Expense.dblSalaryTotal,
                           data->Expense.dblMachinesTotal, data->Expense.dblMaterialsTotal};
        if (m_viewer)
            m_viewer(line.Get(), view);
        views.push_back(std::move(view));
    }
    return views;
}

ComPtr<IXMLDOMNode> EstimateSession::ExportElement() const
{
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<IXMLDOMElement> parent;
    ThrowIfFailed(document->createElement(Bstr(L"Exchange").Get(), parent.Put()));
    const auto exchange = QueryAs<IPelitExchange>(&Table());
    if (!exchange)
        throw ECOMError(E_NOINTERFACE);
    ThrowIfFailed(exchange->Export(parent.Get(), document.Get(), MakeCom<devhost::SyncIdMap>().Get()));
    ComPtr<IXMLDOMNode> table;
    ThrowIfFailed(parent->get_firstChild(table.Put()));
    if (!table)
        throw ECOMError(E_FAIL, L"the export wrote no table");
    return table;
}

std::wstring EstimateSession::ExportXml() const
{
    return devhost::XmlOf(ExportElement().Get());
}

} // namespace damage
