#include "master/recalc/calculator_classes.h"

#include "common/host_text.h"
#include "common/quellmark_client.h"
#include "common/registry_key.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "master/expense/expense_master.h"

namespace {

ComPtr<IQVEnumCellAssociation> CalculatorChoices(CExpenseMaster& master)
{
    return QueryAs<IQVEnumCellAssociation>(master.Properties().Value(Property::Calculator));
}

void AddChoice(IQVEnumCellAssociation* choices, int32_t key, REFGUID classId)
{
    if (choices)
        choices->AddItem(key, MakeHostTextA(GetClassDisplayName(classId)).Get(), 0);
}

} // namespace

void LoadCalculatorClassList(CExpenseMaster& master)
{
    const int32_t kind = master.MasterKind();
    if (kind != 0 && kind != MasterKindCode::AlternativeNumbering)
        return;
    TaskArray<GUID> classes;
    ComPtr<IClassCatalogue> catalogue;
    if (FAILED(CreateHostObject(catalogue, CLSID_ClassCatalogue)) || !catalogue ||
        FAILED(catalogue->GetClassesOfCategory(CATID_Calculators, classes.Put())))
        classes = {};

    std::map<int32_t, GUID>& registry = master.EngineState().classes;
    registry.clear();
    const ComPtr<IQVEnumCellAssociation> choices = CalculatorChoices(master);
    if (!choices)
        return;
    choices->Clear();
    int32_t key = 0;
    for (const GUID& classId : classes) {
        registry[key] = classId;
        AddChoice(choices.Get(), key, classId);
        ++key;
    }
}

int32_t RegisterGuidKey(CExpenseMaster& master, REFGUID classId)
{
    std::map<int32_t, GUID>& registry = master.EngineState().classes;
    int32_t largest = 0;
    for (const auto& [key, listed] : registry) {
        largest = std::max(largest, key);
        if (listed == classId)
            return key;
    }
    const int32_t key = largest + 1;
    registry[key] = classId;
    AddChoice(CalculatorChoices(master).Get(), key, classId);
    return key;
}
