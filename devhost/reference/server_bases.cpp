// The bases of the stand-in reference server: one object for every kind of base, which answers the
// interface of its own kind only.

#include "devhost/reference/server_objects.h"

#include "common/numbers.h"
#include "common/text.h"
#include "platform/automation.h"
#include "platform/com_enumerator.h"
#include "platform/com_object.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace devhost::refserver {

namespace {

/// A base of the server; it answers the interface of its kind only.
using BaseBase = ComObject<IQVExpBase, IQVExpRateBase, IQVExpResourceBase, IQVExpJobkindBase,
                           IQVExpJobkindBase2, IQVExpTechPartBase, ErrorInfoFor<>>;

class ServerBase : public BaseBase
{
public:
    explicit ServerBase(int id) : m_id(id) {}

    IUnknown* FindInterface(REFIID iid) override
    {
        const int kind = Base().kind;
        if ((iid == __uuidof(IQVExpRateBase) && kind != BaseKind::Rates) ||
            (iid == __uuidof(IQVExpResourceBase) && kind != BaseKind::Prices) ||
            (iid == __uuidof(IQVExpJobkindBase) && kind != BaseKind::Indices) ||
            (iid == __uuidof(IQVExpJobkindBase2) && kind != BaseKind::Indirect) ||
            (iid == __uuidof(IQVExpTechPartBase) && kind != BaseKind::TechParts))
            return nullptr;
        return BaseBase::FindInterface(iid);
    }

    // Every base.
    HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        const RefBase& base = Base();
        const std::wstring& value = id == BaseText::Code   ? base.code
                                    : id == BaseText::Name ? base.name
                                                           : base.group;
        *text = Bstr(value).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDate(SYSTEMTIME* date) override
    {
        if (!date)
            return E_POINTER;
        *date = Base().date;
        return S_OK;
    }
    int STDMETHODCALLTYPE GetKind() override { return Base().kind; }
    int STDMETHODCALLTYPE GetFlags() override { return Base().flags; }
    int STDMETHODCALLTYPE GetModelClass() override { return Base().modelClass; }
    HRESULT STDMETHODCALLTYPE GetProperty(const char* name, BSTR* value) override
    {
        if (!name || !value)
            return E_POINTER;
        const std::wstring* found = Base().Property(name);
        if (!found)
            return S_FALSE;
        *value = Bstr(*found).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyList(IEnumString** properties) override
    {
        if (const HRESULT failure = Installation().Enter("GetPropertyList"); failure != S_OK)
            return failure;
        if (!properties)
            return E_POINTER;
        std::vector<std::wstring> texts;
        for (const auto& [name, value] : Base().properties) {
            texts.push_back(ToWide(name));
            texts.push_back(value);
        }
        *properties = MakeTaskStringEnum(texts).Detach();
        return S_OK;
    }

    // A rate base.
    HRESULT STDMETHODCALLTYPE FindExpense(const char* code, IQVExpExpense** rate) override
    {
        if (const HRESULT failure = Installation().Enter("FindExpense", Narrow(code)); failure != S_OK)
            return failure;
        if (!code || !rate)
            return E_POINTER;
        *rate = nullptr;
        return Give(Base().rates.find(ToWide(code)), rate);
    }
    HRESULT STDMETHODCALLTYPE ChooseExpenses(IEnumUnknown** chosen) override
    {
        if (const HRESULT failure = Installation().Enter("ChooseExpenses"); failure != S_OK)
            return failure;
        std::vector<ComPtr<IUnknown>> items;
        ServerScript& script = Installation().script;
        if (!script.chosenRates.empty()) {
            for (const std::wstring& code : script.chosenRates.front())
                if (const auto found = Base().rates.find(code); found != Base().rates.end())
                    items.push_back(MakeItem(Nature::Rate, found->second.item, m_id));
            script.chosenRates.pop_front();
        }
        return HandOut(std::move(items), chosen);
    }
    HRESULT STDMETHODCALLTYPE GetFactorsByCode(const char* code, IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("GetFactorsByCode", Narrow(code)); failure != S_OK)
            return failure;
        const auto found = Base().rates.find(ToWide(code ? code : ""));
        return HandOut(found == Base().rates.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second.factors, m_id),
                       factors);
    }
    HRESULT STDMETHODCALLTYPE GetFactorsById(int id, IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("GetFactorsById", std::to_string(id));
            failure != S_OK)
            return failure;
        const RefRate* rate = Base().RateById(id);
        return HandOut(rate ? MakeItems(Nature::Coefficient, rate->factors, m_id)
                            : std::vector<ComPtr<IUnknown>>(),
                       factors);
    }
    HRESULT STDMETHODCALLTYPE ContainsExpense(IQVExpExpense* rate) override
    {
        if (const HRESULT failure = Installation().Enter("ContainsExpense"); failure != S_OK)
            return failure;
        if (!rate)
            return E_POINTER;
        Bstr code;
        rate->GetText(ExpText::CODE, code.Put());
        return Base().rates.contains(code.Text()) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetExpense(int id, IQVExpExpense** rate) override
    {
        if (const HRESULT failure = Installation().Enter("GetExpense", std::to_string(id)); failure != S_OK)
            return failure;
        if (!rate)
            return E_POINTER;
        *rate = nullptr;
        const RefRate* found = Base().RateById(id);
        if (found)
            *rate = QueryAs<IQVExpExpense>(MakeItem(Nature::Rate, found->item, m_id)).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetExpenseText(int id, BSTR* text) override
    {
        return RateText(id, ExpText::ShortName, text);
    }
    HRESULT STDMETHODCALLTYPE GetExpenseTextEx(int id, BSTR* text) override
    {
        return RateText(id, ExpText::WorkType, text);
    }

    // A price base.
    HRESULT STDMETHODCALLTYPE FindByGrade(double grade, IQVExpResource** found, int) override
    {
        if (const HRESULT failure = Installation().Enter("FindByGrade", FormatNumberTrimmed(grade, 6));
            failure != S_OK)
            return failure;
        if (!found)
            return E_POINTER;
        *found = nullptr;
        for (const auto& [id, item] : Base().resources)
            if (item.kind == ResourceKind::Labour && item.numbers.count(ExpNumber::Grade) &&
                IsNearlyEqual(item.numbers.at(ExpNumber::Grade), grade))
                return GiveResource(item, found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryPrices(const char* code, double value, int, double* price,
                                          double* secondPrice) override
    {
        if (const HRESULT failure = Installation().Enter("QueryPrices", Narrow(code)); failure != S_OK)
            return failure;
        if (!code || !price || !secondPrice)
            return E_POINTER;
        for (const auto& [id, item] : Base().resources)
            if (item.Code() == ToWide(code)) {
                *price = Number(item, ExpNumber::Price) * value;
                *secondPrice = Number(item, ExpNumber::BuyPrice) * value;
                return S_OK;
            }
        return Publish(E_INVALIDARG, L"Материал не найден");
    }
    HRESULT STDMETHODCALLTYPE ChooseReplacement(int kind, IQVExpResource** picked, const char* key,
                                                const char* description) override
    {
        if (const HRESULT failure = Installation().Enter(
                "ChooseReplacement", std::to_string(kind) + "|" + Narrow(key) + "|" + Narrow(description));
            failure != S_OK)
            return failure;
        if (!picked)
            return E_POINTER;
        *picked = nullptr;
        ServerScript& script = Installation().script;
        if (script.chosenResources.empty())
            return S_OK;
        const int id = script.chosenResources.front();
        script.chosenResources.pop_front();
        const auto found = Base().resources.find(id);
        return found == Base().resources.end() ? S_OK : GiveResource(found->second, picked);
    }
    HRESULT STDMETHODCALLTYPE FindResource(const char* key, int kind, int, int flags, IQVExpResource* input,
                                           IQVExpResource** found, int secondKind, int* count, void*) override
    {
        if (const HRESULT failure = Installation().Enter(
                "FindResource", Narrow(key) + "|" + std::to_string(kind) + "|" + std::to_string(flags) + "|" +
                                    std::to_string(secondKind));
            failure != S_OK)
            return failure;
        if (!key || !input || !found || !count)
            return E_POINTER;
        *found = nullptr;
        const bool byGrade = kind == ResourceKind::Labour && (flags & CostFlag::ByGrade);
        return Search(
            [&](const RefItem& item) {
                if (item.kind != kind)
                    return false;
                if (byGrade)
                    return FormatNumberTrimmed(Number(item, ExpNumber::Grade), 6) == key;
                return ToAnsi(item.Code()) == key;
            },
            found, count);
    }
    HRESULT STDMETHODCALLTYPE FindMaterial(IQVExpResource* input, IQVExpResource** found, int flags,
                                           int* count, void*) override
    {
        Bstr code;
        if (input)
            input->GetText(ExpText::CODE, code.Put());
        if (const HRESULT failure =
                Installation().Enter("FindMaterial", ToAnsi(code.View()) + "|" + std::to_string(flags));
            failure != S_OK)
            return failure;
        if (!input || !found || !count)
            return E_POINTER;
        *found = nullptr;
        return Search(
            [&](const RefItem& item) {
                return (item.kind == ResourceKind::Material || item.kind == ResourceKind::Equipment) &&
                       item.Code() == code.Text();
            },
            found, count);
    }
    HRESULT STDMETHODCALLTYPE GetResource(int id, int kind, IQVExpResource** resource) override
    {
        if (const HRESULT failure =
                Installation().Enter("GetResource", std::to_string(id) + "|" + std::to_string(kind));
            failure != S_OK)
            return failure;
        if (!resource)
            return E_POINTER;
        *resource = nullptr;
        const auto found = Base().resources.find(id);
        if (found == Base().resources.end() || found->second.kind != kind)
            return S_OK;
        return GiveResource(found->second, resource);
    }
    HRESULT STDMETHODCALLTYPE PutResources(IEnumUnknown* resources, int mode) override
    {
        if (const HRESULT failure = Installation().Enter("PutResources", std::to_string(mode));
            failure != S_OK)
            return failure;
        if (!resources)
            return E_POINTER;
        resources->Reset();
        for (ComPtr<IUnknown> item; resources->Next(1, item.Put(), nullptr) == S_OK;) {
            const auto resource = QueryAs<IQVExpResource>(item);
            if (!resource)
                continue;
            RefItem stored;
            stored.kind = resource->GetKind();
            stored.variant = resource->GetVariant();
            ID_LIST ids{};
            if (SUCCEEDED(resource->GetNumberIds(&ids))) {
                const TaskPtr<int> list(ids.pIds);
                for (int i = 0; i < ids.iCount; ++i)
                    stored.numbers[list[i]] = resource->GetNumber(list[i]);
            }
            if (SUCCEEDED(resource->GetTextIds(&ids))) {
                const TaskPtr<int> list(ids.pIds);
                for (int i = 0; i < ids.iCount; ++i) {
                    Bstr text;
                    resource->GetText(list[i], text.Put());
                    stored.texts[list[i]] = text.Text();
                }
            }
            stored.id =
                resource->GetId() > 0 ? resource->GetId() : 9000 + static_cast<int>(Base().resources.size());
            Base().resources[stored.id] = stored;
        }
        return S_OK;
    }

    // An index or indirect-cost base.
    HRESULT STDMETHODCALLTYPE EnumJobKinds(IEnumUnknown** jobKinds) override
    {
        if (const HRESULT failure = Installation().Enter("EnumJobKinds"); failure != S_OK)
            return failure;
        return JobKinds([](const RefJobKind&) { return true; }, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetJobKind(int id, IUnknown** jobKind) override
    {
        if (const HRESULT failure = Installation().Enter("GetJobKind", std::to_string(id)); failure != S_OK)
            return failure;
        if (!jobKind)
            return E_POINTER;
        const auto found = Base().jobKinds.find(id);
        *jobKind = found == Base().jobKinds.end()
                       ? nullptr
                       : MakeItem(Nature::JobKind, found->second.item, m_id).Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsOfExpense(const char* rateCode, IEnumUnknown** jobKinds,
                                                    int* proposedId) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsOfExpense", Narrow(rateCode));
            failure != S_OK)
            return failure;
        const std::wstring code = ToWide(rateCode ? rateCode : "");
        const auto proposes = [&](const RefJobKind& jobKind) {
            return std::find(jobKind.rateCodes.begin(), jobKind.rateCodes.end(), code) !=
                   jobKind.rateCodes.end();
        };
        if (const auto preferred = Base().preferredJobKinds.find(code);
            proposedId && preferred != Base().preferredJobKinds.end())
            *proposedId = preferred->second;
        else if (proposedId)
            for (const auto& [id, jobKind] : Base().jobKinds)
                if (proposes(jobKind)) {
                    *proposedId = id;
                    break;
                }
        return JobKinds(proposes, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsByName(const char* name, IEnumUnknown** jobKinds,
                                                 int partial) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsByName", Narrow(name)); failure != S_OK)
            return failure;
        const std::wstring wanted = ToWide(name ? name : "");
        return JobKinds(
            [&](const RefJobKind& jobKind) {
                const auto text = jobKind.item.texts.find(ExpText::NAME);
                const std::wstring own = text == jobKind.item.texts.end() ? std::wstring() : text->second;
                // A search of part of a name, as the selection window sends it upper-cased, ignores case.
                return partial ? ToUpper(own).find(ToUpper(wanted)) != std::wstring::npos : own == wanted;
            },
            jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetGroupNames(int groupId, IEnumString** names) override
    {
        if (const HRESULT failure = Installation().Enter("GetGroupNames", std::to_string(groupId));
            failure != S_OK)
            return failure;
        if (!names)
            return E_POINTER;
        const auto found = Base().jobKinds.find(groupId);
        *names = MakeTaskStringEnum(found == Base().jobKinds.end() ? std::vector<std::wstring>()
                                                                   : found->second.subEntries)
                     .Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsOfResources(IEnumString* names, IEnumUnknown** jobKinds) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsOfResources"); failure != S_OK)
            return failure;
        std::vector<std::wstring> wanted;
        if (names) {
            names->Reset();
            for (LPOLESTR text = nullptr; names->Next(1, &text, nullptr) == S_OK; text = nullptr) {
                const TaskPtr<wchar_t> owned(text);
                wanted.emplace_back(owned.Get());
            }
        }
        return JobKindsOfResources(wanted, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetResourceFactors(const char* resourceCode, IEnumUnknown** factors,
                                                 int) override
    {
        if (const HRESULT failure = Installation().Enter("GetResourceFactors", Narrow(resourceCode));
            failure != S_OK)
            return failure;
        const auto found = Base().resourceFactors.find(ToWide(resourceCode ? resourceCode : ""));
        return HandOut(found == Base().resourceFactors.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second, m_id),
                       factors);
    }
    HRESULT STDMETHODCALLTYPE GetJobKindTexts(const char* code, int mode, IEnumUnknown** factors) override
    {
        if (const HRESULT failure =
                Installation().Enter("GetJobKindTexts", Narrow(code) + "|" + std::to_string(mode));
            failure != S_OK)
            return failure;
        return GetResourceFactors(code, factors, 0);
    }
    HRESULT STDMETHODCALLTYPE FindJobKindsOfResources(const char* codes, IEnumUnknown** jobKinds) override
    {
        if (const HRESULT failure = Installation().Enter("FindJobKindsOfResources", Narrow(codes));
            failure != S_OK)
            return failure;
        std::vector<std::wstring> wanted;
        std::wstring all = ToWide(codes ? codes : "");
        for (size_t start = 0;;) {
            const size_t bar = all.find(L'|', start);
            wanted.push_back(all.substr(start, bar == std::wstring::npos ? bar : bar - start));
            if (bar == std::wstring::npos)
                break;
            start = bar + 1;
        }
        return JobKindsOfResources(wanted, jobKinds);
    }
    HRESULT STDMETHODCALLTYPE GetIndirectNorms(int jobKindId, IEnumUnknown** norms, int, ID_LIST* corrections,
                                               int) override
    {
        std::string ids;
        for (int i = 0; corrections && i < corrections->iCount; ++i)
            ids += (i ? "," : "") + std::to_string(corrections->pIds[i]);
        if (const HRESULT failure =
                Installation().Enter("GetIndirectNorms", std::to_string(jobKindId) + "|" + ids);
            failure != S_OK)
            return failure;
        const auto found = Base().jobKinds.find(jobKindId);
        return HandOut(found == Base().jobKinds.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second.norms, m_id),
                       norms);
    }
    HRESULT STDMETHODCALLTYPE EnumCorrectionFactors(IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("EnumCorrectionFactors"); failure != S_OK)
            return failure;
        return HandOut(MakeItems(Nature::Coefficient, Base().corrections, m_id), factors);
    }
    HRESULT STDMETHODCALLTYPE GetCorrectionFactors(int jobKindId, IEnumUnknown** factors) override
    {
        if (const HRESULT failure = Installation().Enter("GetCorrectionFactors", std::to_string(jobKindId));
            failure != S_OK)
            return failure;
        const auto found = Base().jobKinds.find(jobKindId);
        return HandOut(found == Base().jobKinds.end()
                           ? std::vector<ComPtr<IUnknown>>()
                           : MakeItems(Nature::Coefficient, found->second.corrections, m_id),
                       factors);
    }

    // A base of technical parts.
    int STDMETHODCALLTYPE GetPartType() override { return Base().partType; }

private:
    RefBase& Base() const
    {
        RefBase* base = Installation().data.BaseById(m_id);
        if (!base)
            throw std::logic_error("the base was removed while the module held it");
        return *base;
    }

    static double Number(const RefItem& item, int id)
    {
        const auto found = item.numbers.find(id);
        return found == item.numbers.end() ? 0.0 : found->second;
    }

    HRESULT Give(std::map<std::wstring, RefRate>::const_iterator found, IQVExpExpense** rate) const
    {
        if (found != Base().rates.end())
            *rate = QueryAs<IQVExpExpense>(MakeItem(Nature::Rate, found->second.item, m_id)).Detach();
        return S_OK;
    }

    HRESULT GiveResource(const RefItem& item, IQVExpResource** resource) const
    {
        *resource = QueryAs<IQVExpResource>(MakeItem(Nature::Resource, item, m_id)).Detach();
        return S_OK;
    }

    template <class Match>
    HRESULT Search(Match&& match, IQVExpResource** found, int* count) const
    {
        *count = 0;
        for (const auto& [id, item] : Base().resources)
            if (match(item)) {
                if (++*count == 1)
                    GiveResource(item, found);
            }
        return S_OK;
    }

    HRESULT RateText(int id, int text, BSTR* out)
    {
        if (const HRESULT failure = Installation().Enter("GetExpenseText", std::to_string(id));
            failure != S_OK)
            return failure;
        if (!out)
            return E_POINTER;
        const RefRate* rate = Base().RateById(id);
        if (!rate || !rate->item.texts.count(text))
            return S_FALSE;
        *out = Bstr(rate->item.texts.at(text)).Detach();
        return S_OK;
    }

    template <class Match>
    HRESULT JobKinds(Match&& match, IEnumUnknown** jobKinds) const
    {
        std::vector<ComPtr<IUnknown>> items;
        for (const auto& [id, jobKind] : Base().jobKinds)
            if (match(jobKind))
                items.push_back(MakeItem(Nature::JobKind, jobKind.item, m_id));
        return HandOut(std::move(items), jobKinds);
    }

    HRESULT JobKindsOfResources(const std::vector<std::wstring>& wanted, IEnumUnknown** jobKinds) const
    {
        return JobKinds(
            [&](const RefJobKind& jobKind) {
                for (const std::wstring& name : jobKind.resourceNames)
                    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
                        return true;
                return false;
            },
            jobKinds);
    }

    int m_id;
};

} // namespace

ComPtr<IUnknown> MakeBaseObject(int baseId)
{
    ComPtr<ServerBase> base = MakeCom<ServerBase>(baseId);
    return ComPtr<IUnknown>(base->ControllingUnknown());
}

int BaseIdOf(IUnknown* base)
{
    const auto info = QueryAs<IQVExpBase>(base);
    if (!info)
        return 0;
    Bstr code;
    info->GetText(BaseText::Code, code.Put());
    const RefBase* found = Installation().data.BaseByCode(code.Text());
    return found ? found->id : 0;
}

} // namespace devhost::refserver
