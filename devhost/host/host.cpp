#include "devhost/host/host.h"

#include "devhost/engine/calc_engine.h"
#include "devhost/host/expression_parser.h"
#include "devhost/host/form_line.h"
#include "devhost/host/services.h"
#include "devhost/host/values.h"
#include "host/module_class.h"
#include "platform/class_factory.h"

#include <algorithm>
#include <stdexcept>

namespace devhost {
namespace {

Host* g_running = nullptr;

template <class T, class... Arguments>
ComPtr<IClassFactory> FactoryOf(Arguments... arguments)
{
    return MakeCom<ClassFactory>([=](IUnknown* outer, REFIID iid, void** result) {
        return CreateComInstance<T>(outer, iid, result, arguments...);
    });
}

} // namespace

Host::Host()
{
    if (g_running)
        throw std::logic_error("only one Host may live at a time");
    g_running = this;
    Offer(CLSID_FormLine, FactoryOf<FormLine>());
    for (const CLSID& valueClass : {CLSID_NumberValue, CLSID_BoolValue, CLSID_ListValue, CLSID_DateValue,
                                    CLSID_TextValue, CLSID_NumberEditor, CLSID_JobKindEditor}) {
        bool isJobKindEditor = false;
        const ValueClass kind = *CellValue::ClassOf(valueClass, &isJobKindEditor);
        Offer(valueClass, FactoryOf<CellValue>(kind, isJobKindEditor, valueClass));
    }
    Offer(CLSID_HostTextFactory, FactoryOf<TextFactory>());
    Offer(CLSID_RoundingServiceSource, FactoryOf<RoundingServiceSource>());
    Offer(CLSID_MessageLog, FactoryOf<MessageLog>());
    Offer(CLSID_ClassCatalogue, FactoryOf<ClassCatalogue>());
    Offer(CLSID_StreamAdapter, FactoryOf<StreamAdapter>());
    Offer(CLSID_LinePropertyTree, FactoryOf<LinePropertyTree>());
    Offer(CLSID_LineCache, FactoryOf<LineCache>());
    Offer(CLSID_ExpressionParser, FactoryOf<ExpressionParser>());
    Offer(CLSID_StorageFactory, FactoryOf<StorageFactory>());
    Offer(CLSID_JobKindCache, FactoryOf<JobKindCache>());
    for (const CLSID& engineClass : kStandInEngineClasses)
        Offer(engineClass, FactoryOf<CalcEngine>());
    // The host knows the cost table under the name that its installation registered.
    ListClass(CLSID_ExpenseTabrelon, L"Расчет таблицы затрат УНЦС");
}

Host::~Host()
{
    for (const auto& [classId, cookie] : m_registrations)
        CoRevokeClassObject(cookie);
    g_running = nullptr;
}

Host* Host::Running()
{
    return g_running;
}

void Host::Offer(REFCLSID classId, ComPtr<IClassFactory> factory)
{
    Withdraw(classId);
    DWORD cookie = 0;
    ThrowIfFailed(
        CoRegisterClassObject(classId, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    m_registrations[classId] = cookie;
}

void Host::Withdraw(REFCLSID classId)
{
    const auto found = m_registrations.find(classId);
    if (found == m_registrations.end())
        return;
    CoRevokeClassObject(found->second);
    m_registrations.erase(found);
}

const JOBKIND_RECORD* Host::KeptJobKind(const JobKindKey& key) const
{
    const auto found = m_jobKinds.find(key);
    return found == m_jobKinds.end() ? nullptr : &found->second;
}

std::vector<std::wstring> Host::LogTexts() const
{
    std::vector<std::wstring> texts;
    for (const LogEntry& entry : m_log)
        texts.push_back(entry.text);
    return texts;
}

void Host::ListClass(REFCLSID classId, std::wstring name, std::vector<GUID> categories)
{
    m_catalogue.push_back({classId, std::move(name), std::move(categories)});
}

std::vector<GUID> Host::ClassesOfCategory(REFGUID category) const
{
    std::vector<GUID> classes;
    for (const ListedClass& listed : m_catalogue)
        if (std::find(listed.categories.begin(), listed.categories.end(), category) !=
            listed.categories.end())
            classes.push_back(listed.classId);
    return classes;
}

std::optional<std::wstring> Host::ClassName(REFCLSID classId) const
{
    for (const ListedClass& listed : m_catalogue)
        if (listed.classId == classId)
            return listed.name;
    return std::nullopt;
}

} // namespace devhost
