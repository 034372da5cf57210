#include "example/estimate.h"

#include "common/compound_file_check.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "devhost/exchange/sync_id_map.h"
#include "devhost/exchange/xml_text.h"
#include "devhost/reference/reference_server.h"
#include "host/exchange_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "platform/automation.h"

#include <msxml2.h>

namespace example {

namespace {

using namespace devhost::sample;

/// A document file holds the table's two storages: what the table keeps of itself, and its lines.
constexpr wchar_t kOwnStorage[] = L"CostTable";
constexpr wchar_t kLinesStorage[] = L"CostTableLines";
/// The element under which the host writes the tables of an exchange document, and the element of a cost
/// table there.
constexpr wchar_t kExchangeElement[] = L"Exchange";
constexpr wchar_t kTableElement[] = L"ExpenseTable";

constexpr DWORD kCreateFile = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadFile = STGM_READ | STGM_SHARE_DENY_WRITE;
constexpr DWORD kCreateChild = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadChild = STGM_READ | STGM_SHARE_EXCLUSIVE;

/// Adds a coefficient that the user typed in: one multiplier of every cost of the line.
void AddCoefficient(IFormLine& line, const wchar_t* name, double factor)
{
    EXPENSE_FACTOR coefficient = MakeNeutralFactor();
    coefficient.iType = SI_USER_DEFINED;
    wcsncpy(coefficient.wcName, name, std::size(coefficient.wcName) - 1);
    coefficient.fSingle = 1;
    coefficient.dblDir = factor;
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(&line);
    if (!coefficients)
        throw ECOMError(E_NOINTERFACE, L"the rate keeps no coefficients");
    ThrowIfFailed(coefficients->AddFactor(&coefficient));
}

} // namespace

void Estimate::CreateTable()
{
    m_document.NewTable();
}

void Estimate::FillFromSampleBase()
{
    CQVKMaster& table = Table();
    devhost::ReferenceServer& base = *devhost::ReferenceServer::Running();
    const auto insert = [&](int32_t kind, int32_t variant = 0) {
        return m_document.Form().InsertLine(table, -1, {kLineTypeBase + kind, 0, variant});
    };
    // New materials and transport are picked from the price base, as the user picks them in its window.
    SetMasterPropertyInt(&table, Property::ChooseMaterial, 1);
    SetMasterPropertyInt(&table, Property::ChooseTransport, 1);

    insert(LT_SECTION);

    // A rate line asks the user for the rates to insert: here the user picks one code each time. Every
    // quantity is typed into its cell of the grid, which hands it to the table's editor of that cell.
    base.script.chosenRates = {{kExcavation}};
    const ComPtr<IFormLine> excavation = insert(LT_EXPENSE);
    m_document.Form().EditCell(*excavation.Get(), kQuantityColumn, L"1,2");
    AddCoefficient(*excavation.Get(), L"Работа в стесненных условиях", 1.15);

    base.script.chosenRates = {{kBackfill}};
    const ComPtr<IFormLine> backfill = insert(LT_EXPENSE);
    m_document.Form().EditCell(*backfill.Get(), kQuantityColumn, L"0,8");

    base.script.chosenResources = {kWaterId};
    const ComPtr<IFormLine> water = insert(LT_MATERIAL);
    m_document.Form().EditCell(*water.Get(), kQuantityColumn, L"12");

    base.script.chosenResources = {kTransportId};
    const ComPtr<IFormLine> haul = insert(LT_TRANSPORT);
    m_document.Form().EditCell(*haul.Get(), kQuantityColumn, L"35");

    insert(LT_TOTAL);
}

void Estimate::Open(const std::wstring& path)
{
    // The platform's storage never returns from some damaged files: the structure is looked at first.
    if (!CompoundFileIsSound(path))
        throw ECOMError(STG_E_DOCFILECORRUPT, L"it is damaged");
    ComPtr<IStorage> file;
    const HRESULT opened = StgOpenStorage(path.c_str(), nullptr, kReadFile, nullptr, 0, file.Put());
    if (opened == STG_E_FILENOTFOUND || opened == STG_E_PATHNOTFOUND)
        throw ECOMError(opened, L"there is no such file");
    if (FAILED(opened))
        throw ECOMError(opened, L"it is not a compound file");
    ComPtr<IStorage> own;
    ComPtr<IStorage> lines;
    if (FAILED(file->OpenStorage(kOwnStorage, nullptr, kReadChild, nullptr, 0, own.Put())) ||
        FAILED(file->OpenStorage(kLinesStorage, nullptr, kReadChild, nullptr, 0, lines.Put())))
        throw ECOMError(STG_E_FILENOTFOUND, L"it holds no cost table");
    // As the host opens it: the table reads its own storage (Load); when that brought no lines, as after
    // every save of this example, it reads them from the lines' storage (LoadFromDocument); then AfterLoad.
    if (!m_document.OpenTable(own.Get(), lines.Get()))
        throw ECOMError(STG_E_READFAULT, L"the table could not read its lines");
}

void Estimate::ImportXml(const std::wstring& path)
{
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    VARIANT_BOOL loaded = VARIANT_FALSE;
    document->load(Variant(std::wstring_view(path)), &loaded);
    ComPtr<IXMLDOMElement> root;
    if (loaded != VARIANT_TRUE || FAILED(document->get_documentElement(root.Put())) || !root)
        throw ECOMError(E_INVALIDARG, L"it is not an XML document");
    // The table imports whatever element it is handed: the host hands it only the element of a cost table.
    Bstr rootName;
    ComPtr<IXMLDOMNode> tableElement;
    if (FAILED(root->get_nodeName(rootName.Put())) || !rootName.Get() ||
        std::wstring_view(rootName.Get()) != kExchangeElement ||
        FAILED(root->selectSingleNode(Bstr(kTableElement).Get(), tableElement.Put())) || !tableElement)
        throw ECOMError(E_INVALIDARG, L"it holds no cost table");

    CreateTable();
    const auto exchange = QueryAs<IPelitExchange>(&Table());
    const auto ids = MakeCom<devhost::SyncIdMap>();
    ThrowIfFailed(exchange->Import(tableElement.Get(), ids.Get()));
}

void Estimate::Recalculate()
{
    Table().Recalculate();
    m_document.Form().Owner().DeliverAllNotices();
}

void Estimate::Save(const std::wstring& path) const
{
    ComPtr<IStorage> file;
    ThrowIfFailed(StgCreateDocfile(path.c_str(), kCreateFile, 0, file.Put()));
    ComPtr<IStorage> own;
    ComPtr<IStorage> lines;
    ThrowIfFailed(file->CreateStorage(kOwnStorage, kCreateChild, 0, 0, own.Put()));
    ThrowIfFailed(file->CreateStorage(kLinesStorage, kCreateChild, 0, 0, lines.Put()));
    // Save raises a failure of the storage that it cannot write past and posts the others to the host's log;
    // SaveToDocument answers whether it wrote the lines.
    if (!devhost::Form::SaveMaster(Table(), own.Get(), lines.Get()))
        throw ECOMError(STG_E_WRITEFAULT, L"the table could not write its lines");
    ThrowIfFailed(own->Commit(STGC_DEFAULT));
    ThrowIfFailed(lines->Commit(STGC_DEFAULT));
    ThrowIfFailed(file->Commit(STGC_DEFAULT));
}

void Estimate::ExportXml(const std::wstring& path) const
{
    const ComPtr<IXMLDOMDocument> document = devhost::NewXmlDocument();
    ComPtr<IXMLDOMElement> root;
    ThrowIfFailed(document->createElement(Bstr(kExchangeElement).Get(), root.Put()));
    ThrowIfFailed(document->appendChild(root.Get(), nullptr));
    const auto exchange = QueryAs<IPelitExchange>(&Table());
    const auto ids = MakeCom<devhost::SyncIdMap>();
    ThrowIfFailed(exchange->Export(root.Get(), document.Get(), ids.Get()));
    ThrowIfFailed(document->save(Variant(std::wstring_view(path))));
}

} // namespace example
