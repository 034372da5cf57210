#include "tests/support/host_test.h"

#include "devhost/module_dll.h"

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
