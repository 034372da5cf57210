#include "tests/support/scripted_selection_window.h"

#include "common/text.h"
#include "refdb/facade.h"
#include "refdb/server_access.h"

ScriptedSelectionWindow::ScriptedSelectionWindow() : m_former(SetSelectionLauncher(this)) {}

ScriptedSelectionWindow::~ScriptedSelectionWindow()
{
    SetSelectionLauncher(m_former);
}

bool ScriptedSelectionWindow::Run(JOBKIND_SELECT_PARAMS& target, const SelectionLaunch& launch)
{
    seen = target;
    code = target.szCode ? target.szCode : "";
    name = target.szName ? target.szName : "";
    kinds = launch.offeredKinds;
    parent = launch.parent;
    ++runs;
    if (!confirm)
        return false;
    if (target.ppIndexingJobKind && indexing)
        *target.ppIndexingJobKind = ComPtr<IQVExpJobkind>(indexing).Detach();
    if (target.ppIndirectJobKind && indirect)
        *target.ppIndirectJobKind = ComPtr<IQVExpJobkind>(indirect).Detach();
    if (target.ppCoefficients && coefficients)
        *target.ppCoefficients = ComPtr<IEnumUnknown>(coefficients).Detach();
    target.fIndexingOption = indexingOption;
    target.fIndirectOption = indirectOption;
    return true;
}

ComPtr<IQVExpJobkind> ScriptedSelectionWindow::ServerJobKind(const wchar_t* baseCode, int id)
{
    ComPtr<IQVExpServer> created;
    QVEXP::CreateHostInstance(created.Put(), CLSID_QVExpServer, nullptr);
    BASE_QUERY query{};
    const std::string code = ToAnsi(baseCode);
    query.iFlags = BaseQueryField::Code;
    query.szCode = code.c_str();
    ComPtr<IEnumUnknown> bases;
    created->FindBases(&query, bases.Put());
    ComPtr<IUnknown> base;
    bases->Next(1, base.Put(), nullptr);
    ComPtr<IUnknown> jobKind;
    if (const auto indices = QueryAs<IQVExpJobkindBase>(base))
        indices->GetJobKind(id, jobKind.Put());
    else
        QueryAs<IQVExpJobkindBase2>(base)->GetJobKind(id, jobKind.Put());
    return QueryAs<IQVExpJobkind>(jobKind);
}
