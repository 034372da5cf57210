#pragma once

// The module's own exchange objects: the rates and resources that it sends to the reference-database server
// to describe a query or a record to store. Texts are kept in ANSI, as the server reads them.

#include "host/line_records.h"
#include "host/reference_objects.h"
#include "platform/com_object.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

struct BASE_MATERIAL;
struct BASE_MACHINE;
struct BASE_TRANSPORT;
struct BASE_LOADUNLOAD;
struct LABOUR_ITEM;
struct IQVExpServer;

/// What the server's enumerators answer at their end, in place of S_FALSE.
inline constexpr HRESULT kEndOfItems = static_cast<HRESULT>(0x00040EC6);

namespace QVEXP {

/// The numbers and texts of an exchange object by their ids.
class CExchangeValues
{
public:
    double Number(int id) const;
    void SetNumber(int id, double value) { m_numbers[id] = value; }
    /// E_POINTER for a null out, E_INVALIDARG for a text that is not there.
    HRESULT GetText(int id, BSTR* text) const;
    void SetText(int id, std::string text) { m_texts[id] = std::move(text); }
    HRESULT GetNumberIds(ID_LIST* ids) const;
    HRESULT GetTextIds(ID_LIST* ids) const;

private:
    std::map<int, std::string> m_texts;
    std::map<int, double> m_numbers;
};

/// The operations of IQVExpObject over a CExchangeValues, for the interface `I`.
template <class I>
class CQVExpObject : public ComObject<WithBases<I, IQVExpObject>>
{
public:
    int STDMETHODCALLTYPE GetId() override { return m_id; }
    double STDMETHODCALLTYPE GetNumber(int id) override { return m_values.Number(id); }
    HRESULT STDMETHODCALLTYPE GetNumberIds(ID_LIST* ids) override { return m_values.GetNumberIds(ids); }
    HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) override { return m_values.GetText(id, text); }
    HRESULT STDMETHODCALLTYPE SetText(int id, BSTR* text) override;
    HRESULT STDMETHODCALLTYPE GetTextIds(ID_LIST* ids) override { return m_values.GetTextIds(ids); }
    HRESULT STDMETHODCALLTYPE GetOwner(IUnknown** owner) override;
    int STDMETHODCALLTYPE ReservedLast(void*) override { return 0; }

    CExchangeValues& Values() { return m_values; }
    void SetOwner(IUnknown* owner) { m_owner = owner; }

protected:
    CExchangeValues m_values;
    ComPtr<IUnknown> m_owner;
    int m_id = -1;
};

/// The rate that an input resource belongs to.
class CInputExpense : public CQVExpObject<IQVExpExpense>
{
public:
    HRESULT STDMETHODCALLTYPE GetResources(IEnumUnknown**, int, int) override { return E_NOTIMPL; }
    int STDMETHODCALLTYPE Reserved11() override { return 0; }
    HRESULT STDMETHODCALLTYPE Reserved12(int*) override { return E_NOTIMPL; }
};

/// A resource as a query describes it.
class CInputResource : public CQVExpObject<IQVExpResource>
{
public:
    int STDMETHODCALLTYPE GetKind() override { return m_kind; }
    int STDMETHODCALLTYPE GetVariant() override { return 0; }
    HRESULT STDMETHODCALLTYPE SetVariant(int) override { return S_OK; }
    int STDMETHODCALLTYPE GetStatus() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetParent(IUnknown** parent) override;

    /// Texts 0 code, 1 name and 2 unit where given. A rate code or name gives the resource a new parent rate;
    /// with neither the parent stays.
    void SetDescription(int kind, const char* code, const char* name, const char* rateCode,
                        const char* rateName, const char* unit);

private:
    ComPtr<CInputExpense> m_parent;
    int m_kind = ResourceKind::None;
};

class CQVExpResource;

/// A rate of the module, as it asks the server whether a base holds it. It holds its resources, which know
/// it without holding it: the rate and its resources are released when its last holder lets go.
class CQVExpExpense : public ComObject<WithBases<IQVExpExpense, IQVExpObject>>
{
public:
    ~CQVExpExpense() override;

    int STDMETHODCALLTYPE GetId() override { return m_id; }
    double STDMETHODCALLTYPE GetNumber(int id) override { return m_values.Number(id); }
    HRESULT STDMETHODCALLTYPE GetNumberIds(ID_LIST* ids) override { return m_values.GetNumberIds(ids); }
    HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) override;
    /// Stores nothing.
    HRESULT STDMETHODCALLTYPE SetText(int, BSTR* text) override { return text ? S_OK : E_POINTER; }
    HRESULT STDMETHODCALLTYPE GetTextIds(ID_LIST* ids) override { return m_values.GetTextIds(ids); }
    HRESULT STDMETHODCALLTYPE GetOwner(IUnknown** owner) override;
    HRESULT STDMETHODCALLTYPE GetResources(IEnumUnknown** resources, int kind, int reserved) override;
    int STDMETHODCALLTYPE Reserved11() override { return 0; }
    HRESULT STDMETHODCALLTYPE Reserved12(int*) override { return S_FALSE; }
    int STDMETHODCALLTYPE ReservedLast(void*) override { return 0; }

    /// Describes a rate record (type 4; others leave the object as it is) with its resources. With a server
    /// the owner becomes its current rate base. `text` goes into text 4, `value` into number 49.
    void LoadExpense(const _EXTENDED_DATA* record, IQVExpServer* server, const char* text, int value);

private:
    CExchangeValues m_values;
    int m_id = -1;
    ComPtr<IUnknown> m_owner;
    std::map<int, std::vector<ComPtr<CQVExpResource>>> m_resources;
};

/// A resource of the module, as it sends it to the server.
class CQVExpResource : public ComObject<WithBases<IQVExpResource, IQVExpObject>>
{
public:
    int STDMETHODCALLTYPE GetId() override { return m_id; }
    double STDMETHODCALLTYPE GetNumber(int id) override { return m_values.Number(id); }
    HRESULT STDMETHODCALLTYPE GetNumberIds(ID_LIST* ids) override { return m_values.GetNumberIds(ids); }
    HRESULT STDMETHODCALLTYPE GetText(int id, BSTR* text) override { return m_values.GetText(id, text); }
    /// Stores nothing.
    HRESULT STDMETHODCALLTYPE SetText(int, BSTR* text) override { return text ? S_OK : E_POINTER; }
    HRESULT STDMETHODCALLTYPE GetTextIds(ID_LIST* ids) override { return m_values.GetTextIds(ids); }
    HRESULT STDMETHODCALLTYPE GetOwner(IUnknown** owner) override;
    int STDMETHODCALLTYPE GetKind() override { return m_kind; }
    int STDMETHODCALLTYPE GetVariant() override { return m_variant; }
    HRESULT STDMETHODCALLTYPE SetVariant(int variant) override;
    int STDMETHODCALLTYPE GetStatus() override { return 0; }
    HRESULT STDMETHODCALLTYPE GetParent(IUnknown** parent) override;
    int STDMETHODCALLTYPE ReservedLast(void*) override { return 0; }

    // Descriptions of a rate's resources; the resource takes the parent's owner.
    void LoadMaterial(const EXPENSE_MATERIAL* material, IUnknown* parent);
    void LoadMachine(const EXPENSE_MACHINE* machine, IUnknown* parent);
    void LoadLabour(const LabourCost* labour, IUnknown* parent);
    /// Labour of a list to store, in the base `owner`.
    void LoadLabourValues(const LABOUR_ITEM* labour, IUnknown* owner);

    // Descriptions of resources to store. The owner is the price base of the record's code, or the current
    // one for an empty code; none without a server.
    void LoadMaterialCost(const BASE_MATERIAL* material, IQVExpServer* server);
    void LoadMachineCost(const BASE_MACHINE* machine, IQVExpServer* server);
    void LoadLoadUnloadCost(const BASE_LOADUNLOAD* loading, IQVExpServer* server);
    void LoadTransportCost(const BASE_TRANSPORT* transport, IQVExpServer* server);

    CExchangeValues& Values() { return m_values; }

private:
    friend class CQVExpExpense;

    void TakeParent(IUnknown* parent);
    void TakePriceBase(const wchar_t* baseCode, IQVExpServer* server);

    CExchangeValues m_values;
    int m_id = -1;
    int m_kind = ResourceKind::None;
    int m_variant = 0;
    ComPtr<IUnknown> m_owner;
    ComPtr<IUnknown> m_parent;
    /// The rate that holds this resource; it forgets itself here when it goes.
    CQVExpExpense* m_holder = nullptr;
};

/// Whether a clone of an enumerator of `Item` starts at the first item. The selection window's lists of
/// chosen coefficients do; the facade's enumerators keep the position.
template <class Item>
inline constexpr bool kClonesFromStart = std::is_same_v<Item, IQVExpCoeff>;

/// An enumerator over a copy of a list of objects. Its end is kEndOfItems.
template <class Item>
class TEnumUnknown : public ComObject<IEnumUnknown>
{
public:
    explicit TEnumUnknown(std::vector<ComPtr<IUnknown>> items = {}, int position = 0)
        : m_items(std::move(items)), m_position(position)
    {
    }

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IUnknown** items, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown** copy) override;

    void Append(IUnknown* item) { m_items.emplace_back(item); }

private:
    std::vector<ComPtr<IUnknown>> m_items;
    int m_position;
};

using CResourceEnum = TEnumUnknown<IQVExpResource>;

// Each answers E_OUTOFMEMORY when no object can be made; the object comes with one reference for the caller.
HRESULT CreateInputExpense(ComPtr<CInputExpense>& expense);
HRESULT CreateInputResource(ComPtr<CInputResource>& resource);
HRESULT CreateQVExpExpense(ComPtr<CQVExpExpense>& expense);
HRESULT CreateQVExpResource(ComPtr<CQVExpResource>& resource);
HRESULT CreateResourceEnum(ComPtr<CResourceEnum>& enumerator);
/// An enumerator over a copy of the list, at its start.
ComPtr<IEnumUnknown> MakeResourceEnum(const std::vector<ComPtr<IUnknown>>& items);

/// The items of the enumerator (may be null) that answer the interface, from its start. Throws ECOMError,
/// with the enumerator's error information, when it cannot be reset.
std::vector<ComPtr<IQVExpResource>> CollectResourceEnumItems(IEnumUnknown* items);
std::vector<ComPtr<IQVExpExpense>> CollectExpenseEnumItems(IEnumUnknown* items);
std::vector<ComPtr<IQVExpJobkind>> CollectJobKindEnumItems(IEnumUnknown* items);
std::vector<ComPtr<IQVExpCoeff>> CollectCoeffEnumItems(IEnumUnknown* items);
std::vector<ComPtr<IUnknown>> CollectBaseEnumItems(IEnumUnknown* items);

/// The strings of the enumerator (may be null) in ANSI; each is freed. Throws when it cannot be reset.
std::vector<std::string> ReadEnumStrings(IEnumString* strings);
/// A string enumerator over UTF-16 copies of the texts.
ComPtr<IEnumString> MakeStringEnum(const std::vector<std::string>& texts);

// Reading an exchange object.

/// The text, or empty when the object cannot give it.
std::wstring TextOrEmpty(IQVExpObject& object, int id);
/// The text; throws the object's failure (a missing text is one).
std::wstring RequiredText(IQVExpObject& object, int id);
/// The number truncated toward zero.
int WholeNumber(IQVExpObject& object, int id);
/// The short text that a rate record keeps among its reserved bytes.
std::wstring RateSecondText(const SINGLE_EXPENSE& rate);

/// The owner base of the object; null when it has none.
ComPtr<IUnknown> OwnerOf(IQVExpObject& object);

} // namespace QVEXP
