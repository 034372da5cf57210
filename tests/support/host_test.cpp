#include "tests/support/host_test.h"

#include "devhost/module_dll.h"
#include "host/line_kinds.h"
#include "host/line_records.h"

HostTest::HostTest() : document(MakeCom<devhost::Document>()), form(document->AddForm("Смета")) {}

void HostTest::TearDown()
{
    document->Close();
    document = nullptr;
}

CQVKMaster& HostTest::AddCostTable(devhost::Form& target)
{
    const ComPtr<IUnknown> object = devhost::ModuleDll().CreateMaster();
    CQVKMaster& master = target.AddMaster(object.Get());
    master.InitNew();
    return master;
}

std::vector<int32_t> HostTest::LineIds(CQVKMaster& master)
{
    TaskArray<int32_t> ids;
    ThrowIfFailed(master.GetLineIds(ids.Put()));
    return ids.ToVector();
}

std::vector<int32_t> HostTest::PendingNoticesOfUnplacedLines() const
{
    std::vector<int32_t> kinds;
    for (const devhost::NoticeRecord& notice : document->PendingNotices())
        if (notice.line && notice.line->GetLineID() == -1)
            kinds.push_back(notice.kind);
    return kinds;
}

std::vector<const SINGLE_EXPENSE*> HostTest::RateRecords(CQVKMaster& table, int32_t base)
{
    std::vector<const SINGLE_EXPENSE*> rates;
    for (const int32_t id : LineIds(table)) {
        ComPtr<IFormLine> line;
        table.GetLine(id, line.Put());
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        const _EXTENDED_DATA* data = line->GetData();
        if (key.iTypeID == base + LT_EXPENSE && data && data->iType == RecordType::Expense)
            rates.push_back(&data->Expense);
    }
    return rates;
}
