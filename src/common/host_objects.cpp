#include "common/host_objects.h"

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/expense_factor.h"
#include "platform/automation.h"
#include "platform/task_memory.h"

#include <msxml2.h>

#include <algorithm>

namespace {

constexpr wchar_t kYes[] = L"Да";

// Base norms are the target's own business; only their adjustments travel with the other coefficients.
constexpr int kBaseFactorTypes[] = {
    SI_OVERHEAD_BASE,
    SI_PROFIT_BASE,
    SI_MACH_SALARY_OVERHEAD_BASE,
    SI_MACH_SALARY_PROFIT_BASE,
    SI_OVERHEAD_BASE_CORRECTION,
    SI_PROFIT_BASE_CORRECTION,
    SI_MACH_SALARY_OVERHEAD_BASE_CORRECTION,
    SI_MACH_SALARY_PROFIT_BASE_CORRECTION,
};

bool IsBaseFactorType(int type)
{
    return std::ranges::find(kBaseFactorTypes, type) != std::end(kBaseFactorTypes);
}

// Interfaces by which master variants make themselves known; only their presence counts here.
constexpr IID kVariantA = MakeGuid("5C91B9E4-475E-4617-8433-C35C701FC520");
constexpr IID kVariantB = MakeGuid("23031918-E1C9-45A0-8A1B-BED0D956749B");
constexpr IID kVariantC = MakeGuid("B1039A01-6945-4C05-AC76-E7E77CC1E1D8");
constexpr IID kVariantD = MakeGuid("CE675F65-36F6-46C3-8A05-FCEF4D00A194");
constexpr IID kVariantE = MakeGuid("EE594FD0-CC7E-4ED5-BF49-7F8BF7526CBC");

// Master kinds of IExpenseMaster that mark their resources themselves, unless they are variant A or B.
constexpr int kSelfMarkingKinds[] = {1, 2, 4, 5, 8};

// Bits 24 to 27 of a resource's database id: 1 when a database has marked it.
constexpr int kDatabaseMarkShift = 24;
constexpr int kDatabaseMarkMask = 0xF;
constexpr int kDatabaseMarked = 1;

bool Answers(CQVKMaster* master, REFIID iid)
{
    return QueryAs<IUnknown>(master, iid) != nullptr;
}

} // namespace

bool IsSelfPricingVariant(CQVKMaster* master)
{
    return Answers(master, kVariantA) || Answers(master, kVariantB);
}

namespace {

/// Whether the master leaves the base marks to the caller.
bool MarksByBase(CQVKMaster* master)
{
    const bool a = Answers(master, kVariantA);
    const bool b = Answers(master, kVariantB);
    if (Answers(master, kVariantC) && !a && !b) {
        if (!Answers(master, kVariantD) && !Answers(master, kVariantE))
            return false;
        if (GetMasterPropertyInt(master, Property::ResourceMethod) != 0)
            return false;
    }
    if (const auto expenseMaster = QueryAs<IExpenseMaster>(master)) {
        if (std::ranges::find(kSelfMarkingKinds, expenseMaster->Reserved3()) != std::end(kSelfMarkingKinds) &&
            !a && !b)
            return false;
    }
    return true;
}

struct BaseMarks
{
    int unused;
    int unusedInBase;
};

/// The mark that a resource gets for being, or not being, of the document's base.
template <class Mark>
bool MarkByBase(IHostForm* form, CQVKMaster* master, int databaseId, Mark& mark, const wchar_t* baseCode,
                std::span<const BaseMarks> marks)
{
    if (!form || !master || !baseCode ||
        ((databaseId >> kDatabaseMarkShift) & kDatabaseMarkMask) == kDatabaseMarked)
        return false;
    if (!MarksByBase(master))
        return false;
    const bool inBase = ToAnsi(baseCode) == GetFormPropertyText(form, FormProperty::BasePriceBase);
    for (const BaseMarks& pair : marks) {
        const int from = inBase ? pair.unused : pair.unusedInBase;
        if (mark == from) {
            mark = static_cast<Mark>(inBase ? pair.unusedInBase : pair.unused);
            return true;
        }
    }
    return false;
}

template <class Interface, class Object>
ComPtr<Interface> Taken(Object* object, HRESULT (STDMETHODCALLTYPE Object::*get)(Interface**))
{
    ComPtr<Interface> result;
    if (object)
        (object->*get)(result.Put());
    return result;
}

} // namespace

ComPtr<IFormLine> NewLine(CLineMaker* master, int anchor, const LINE_TYPE_KEY& key, int mode)
{
    return master ? master->MakeNewLine(anchor, key, mode) : nullptr;
}

LINE_TYPE_KEY LineKeyOf(IFormLine* line)
{
    LINE_TYPE_KEY key{};
    if (line && FAILED(line->GetLineType(&key)))
        key = {};
    return key;
}

int GetLineType(IFormLine* line)
{
    return LineKeyOf(line).iTypeID;
}

int GetLineIndex(IFormLine* line)
{
    return LineKeyOf(line).iKey;
}

ComPtr<IExpenseLineData> QueryExpenseLine(IUnknown* object)
{
    return QueryAs<IExpenseLineData>(object);
}

ComPtr<ICalcContextReceiver> QueryCalcContextReceiver(IUnknown* object)
{
    return QueryAs<ICalcContextReceiver>(object);
}

ComPtr<ICoefficient> QueryCoefficientList(IUnknown* object)
{
    return QueryAs<ICoefficient>(object);
}

ComPtr<IHostDocument> GetSiteDocument(IHostSite* site)
{
    return Taken(site, &IHostSite::GetDocument);
}

ComPtr<CQVKMaster> GetNoticeMaster(IChangeNotice* notice)
{
    return Taken(notice, &IChangeNotice::GetMaster);
}

ComPtr<IFormLine> GetNoticeLine(IChangeNotice* notice)
{
    return Taken(notice, &IChangeNotice::GetLine);
}

ComPtr<IUnknown> GetNoticeValue(IChangeNotice* notice)
{
    return Taken(notice, &IChangeNotice::GetValueObject);
}

ComPtr<IUnknown> GetDocumentMasterOrThrow(IHostDocument* document, int index)
{
    ComPtr<IUnknown> master;
    if (document)
        document->GetDocumentMaster(index, master.Put());
    if (!master)
        throw Exception();
    return master;
}

std::string GetLinkedObjectName(IUnknown* object)
{
    const auto linked = QueryAs<ILinkedObject>(object);
    return HostTextA(Taken(linked.Get(), &ILinkedObject::GetLinkedObject).Get());
}

bool GetXmlAttributeBool(IXMLDOMElement* element, const wchar_t* name, bool fallback)
{
    if (!element || !name)
        return fallback;
    try {
        Variant value;
        if (FAILED(element->getAttribute(Bstr(name).Get(), value.Put())) || value.vt != VT_BSTR)
            return fallback;
        // Case counts: only the word as the exchange format writes it.
        Variant yes(kYes);
        return VarCmp(&value, &yes, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
    } catch (const ECOMError&) {
        return fallback;
    }
}

bool CheckFactorApplicability(IHostForm* form, CQVKMaster* master, EXP_MACHINE2* machine,
                              const wchar_t* baseCode)
{
    constexpr BaseMarks kMarks[] = {{UM_UNUSED, UM_UNUSED_BASE}};
    return machine && MarkByBase(form, master, machine->iOldDBID, machine->fUsed, baseCode, kMarks);
}

bool CheckFactorApplicability(IHostForm* form, CQVKMaster* master, EXPENSE_MATERIAL* material,
                              const wchar_t* baseCode)
{
    constexpr BaseMarks kMarks[] = {{UM_UNUSED, UM_UNUSED_BASE}, {UM_EQUIPMENT, UM_EQUIPMENT_BASE}};
    return material && MarkByBase(form, master, material->iOldDBID, material->fUsed, baseCode, kMarks);
}

std::string FormatLineFactorsText(IUnknown* line)
{
    const auto factors = QueryAs<ICoefficient>(line);
    std::string text;
    for (int32_t i = 0; factors && i < factors->GetCount(); ++i) {
        // A record that cannot be read keeps its empty name.
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        factors->GetFactor(i, &factor);
        if (i > 0)
            text += "; ";
        text += ToAnsi(TextOf(factor.wcName));
    }
    return text;
}

bool CopyLineFactors(ICoefficient* source, ICoefficient* target, bool all)
{
    if (!source || !target)
        return false;
    target->ClearFactors();
    const int32_t count = source->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (FAILED(source->GetFactor(i, &factor)))
            continue;
        if (all || !IsBaseFactorType(factor.iType))
            target->AddFactor(&factor);
    }
    return true;
}
