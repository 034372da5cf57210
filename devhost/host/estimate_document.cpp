#include "devhost/host/estimate_document.h"

#include "devhost/reference/reference_data.h"
#include "host/module_class.h"

namespace devhost {

namespace {

ComPtr<IUnknown> NewTableObject()
{
    ComPtr<IUnknown> object;
    ThrowIfFailed(CoCreateInstance(CLSID_ExpenseTabrelon, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   object.PutVoid()));
    return object;
}

} // namespace

EstimateDocument::EstimateDocument() : m_document(MakeCom<Document>()), m_form(m_document->AddForm("Смета"))
{
    // The estimate's bases: its tables price their rates and resources from them.
    m_form.SetProperty(FormProperty::RateBase, ValueClass::Text, sample::kRates2020);
    m_form.SetProperty(FormProperty::CurrentPriceBase, ValueClass::Text, sample::kPrices2024);
    m_form.SetProperty(FormProperty::BasePriceBase, ValueClass::Text, sample::kPrices2024);
}

EstimateDocument::~EstimateDocument()
{
    m_document->Close();
}

CQVKMaster& EstimateDocument::NewTable()
{
    CQVKMaster& table = m_form.AddMaster(NewTableObject().Get());
    table.InitNew();
    return table;
}

bool EstimateDocument::OpenTable(IStorage* own, IStorage* table)
{
    return m_form.OpenMaster(NewTableObject().Get(), own, table);
}

} // namespace devhost
