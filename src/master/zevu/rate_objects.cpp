#include "master/zevu/rate_objects.h"

#include "host/expense_master.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "platform/com_enumerator.h"

#include <oleauto.h>

namespace {

/// The interface that the rate's eleventh operation asks a materials collection for; nothing answers it.
constexpr IID kUnansweredCollection = MakeGuid("891EE3E6-E6E9-4E7E-B252-EC16C0386F45");

/// The rate's record in the line, or null when the line no longer holds one.
SINGLE_EXPENSE* RateOf(IFormLine* line)
{
    _EXTENDED_DATA* data = line->GetData();
    return data && data->iType == RecordType::Expense ? &data->Expense : nullptr;
}

template <size_t N>
HRESULT ReturnText(const wchar_t (&field)[N], BSTR* text)
{
    if (!text)
        return E_POINTER;
    *text = SysAllocStringLen(field, static_cast<UINT>(wcsnlen(field, N)));
    return *text ? S_OK : E_OUTOFMEMORY;
}

template <class T>
HRESULT ReturnValue(T value, T* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

/// Which array of the rate an entry lies in.
enum class Array
{
    Labour,
    Machines,
    Materials,
};

/// One resource of a rate, found anew on each call.
class ResourceEntry
{
public:
    ResourceEntry(ComPtr<IFormLine> line, Array array, int index)
        : m_line(std::move(line)), m_array(array), m_index(index)
    {
    }

    /// The entry, or null when the rate or the entry is gone.
    const _EXTENDED_DATA* Get() const
    {
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        if (!rate || m_index < 0)
            return nullptr;
        switch (m_array) {
        case Array::Labour:
            return rate->pLabourCosts && m_index < rate->iLabourCount ? &rate->pLabourCosts[m_index]
                                                                      : nullptr;
        case Array::Machines:
            return rate->pMachines && m_index < rate->iMachineCount ? &rate->pMachines[m_index] : nullptr;
        case Array::Materials:
            return rate->pMaterials && m_index < rate->iMaterialCount ? &rate->pMaterials[m_index] : nullptr;
        }
        return nullptr;
    }

    HRESULT GetCode(BSTR* code) const
    {
        return Read(code, [&](const auto& entry) { return ReturnText(entry.wcCode, code); });
    }
    HRESULT GetName(BSTR* name) const
    {
        return Read(name, [&](const auto& entry) { return ReturnText(entry.wcName, name); });
    }
    HRESULT GetUnit(BSTR* unit) const
    {
        return Read(unit, [&](const auto& entry) { return ReturnText(entry.wcUnit, unit); });
    }
    HRESULT GetRate(double* value) const
    {
        if (!value)
            return E_POINTER;
        const _EXTENDED_DATA* entry = Get();
        if (!entry)
            return E_FAIL;
        switch (entry->iType) {
        case RecordType::Material:
            return ReturnValue(entry->Material.dblRate, value);
        case RecordType::Machine:
            return ReturnValue(entry->Machine.dblRate, value);
        case RecordType::Labour:
            return ReturnValue(entry->Labour.dblCost, value);
        default:
            return E_FAIL;
        }
    }
    HRESULT GetKind(int* kind) const
    {
        if (!kind)
            return E_POINTER;
        const _EXTENDED_DATA* entry = Get();
        if (!entry)
            return E_FAIL;
        switch (entry->iType) {
        case RecordType::Material:
            return ReturnValue(RateResourceKind::Material, kind);
        case RecordType::Machine:
            return ReturnValue(RateResourceKind::Machine, kind);
        case RecordType::Labour:
            return ReturnValue(RateResourceKind::Labour, kind);
        default:
            return E_FAIL;
        }
    }

private:
    template <class Out, class Reader>
    HRESULT Read(Out* out, Reader reader) const
    {
        if (!out)
            return E_POINTER;
        const _EXTENDED_DATA* entry = Get();
        if (!entry)
            return E_FAIL;
        switch (entry->iType) {
        case RecordType::Material:
            return reader(entry->Material);
        case RecordType::Machine:
            return reader(entry->Machine);
        case RecordType::Labour:
            return reader(entry->Labour);
        default:
            return E_FAIL;
        }
    }

    ComPtr<IFormLine> m_line;
    Array m_array;
    int m_index;
};

class CResource final : public ComObject<IResource>
{
public:
    explicit CResource(ResourceEntry entry) : m_entry(std::move(entry)) {}

    HRESULT STDMETHODCALLTYPE GetCode(BSTR* code) override { return m_entry.GetCode(code); }
    HRESULT STDMETHODCALLTYPE Reserved4(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override { return m_entry.GetName(name); }
    HRESULT STDMETHODCALLTYPE Reserved6(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUnit(BSTR* unit) override { return m_entry.GetUnit(unit); }
    HRESULT STDMETHODCALLTYPE Reserved8(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(double* rate) override { return m_entry.GetRate(rate); }
    HRESULT STDMETHODCALLTYPE Reserved10(double) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetKind(int* kind) override { return m_entry.GetKind(kind); }

private:
    ResourceEntry m_entry;
};

class CMaterial final : public ComObject<WithBases<IMaterial, ISomeResource>>
{
public:
    explicit CMaterial(ResourceEntry entry) : m_entry(std::move(entry)) {}

    HRESULT STDMETHODCALLTYPE GetCode(BSTR* code) override { return m_entry.GetCode(code); }
    HRESULT STDMETHODCALLTYPE Reserved4(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override { return m_entry.GetName(name); }
    HRESULT STDMETHODCALLTYPE Reserved6(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUnit(BSTR* unit) override { return m_entry.GetUnit(unit); }
    HRESULT STDMETHODCALLTYPE Reserved8(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(double* rate) override { return m_entry.GetRate(rate); }
    HRESULT STDMETHODCALLTYPE Reserved10(double) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetUsed(VARIANT_BOOL* used) override
    {
        if (!used)
            return E_POINTER;
        const _EXTENDED_DATA* entry = m_entry.Get();
        if (!entry || entry->iType != RecordType::Material)
            return E_FAIL;
        const bool unused = entry->Material.fUsed == UM_UNUSED || entry->Material.fUsed == UM_EQUIPMENT;
        *used = unused ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetKind(int* kind) override
    {
        return ReturnValue(RateResourceKind::Material, kind);
    }

private:
    ResourceEntry m_entry;
};

class CMaterials final : public ComObject<IMaterials>
{
public:
    explicit CMaterials(ComPtr<IFormLine> line) : m_line(std::move(line)) {}

    HRESULT STDMETHODCALLTYPE GetItem(int index, IMaterial** material) override
    {
        if (!material)
            return E_POINTER;
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        if (!rate)
            return E_FAIL;
        if (index < 0 || index >= rate->iMaterialCount)
            return E_INVALIDARG;
        return ComBoundary(
            [&] { *material = MakeCom<CMaterial>(ResourceEntry(m_line, Array::Materials, index)).Detach(); });
    }
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override
    {
        if (!count)
            return E_POINTER;
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        return rate ? ReturnValue(rate->iMaterialCount, count) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved5(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7(void*) override { return E_NOTIMPL; }

private:
    ComPtr<IFormLine> m_line;
};

class CResources final : public ComObject<IResources>
{
public:
    explicit CResources(ComPtr<IFormLine> line) : m_line(std::move(line)) {}

    /// Labour first, then machines, then materials.
    HRESULT STDMETHODCALLTYPE GetItem(int index, IResource** resource) override
    {
        if (!resource)
            return E_POINTER;
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        if (!rate)
            return E_FAIL;
        if (index < 0 || index >= Count(*rate))
            return E_INVALIDARG;
        Array array = Array::Labour;
        if (index >= rate->iLabourCount) {
            index -= rate->iLabourCount;
            array = Array::Machines;
            if (index >= rate->iMachineCount) {
                index -= rate->iMachineCount;
                array = Array::Materials;
            }
        }
        return ComBoundary(
            [&] { *resource = MakeCom<CResource>(ResourceEntry(m_line, array, index)).Detach(); });
    }
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override
    {
        if (!count)
            return E_POINTER;
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        return rate ? ReturnValue(Count(*rate), count) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved5(void*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved7(void*) override { return E_NOTIMPL; }

private:
    static int Count(const SINGLE_EXPENSE& rate)
    {
        return rate.iLabourCount + rate.iMachineCount + rate.iMaterialCount;
    }

    ComPtr<IFormLine> m_line;
};

class CExpence final : public ComObject<IExpense>
{
public:
    explicit CExpence(ComPtr<IFormLine> line) : m_line(std::move(line)) {}

    HRESULT STDMETHODCALLTYPE Reserved3(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUnit(BSTR* unit) override
    {
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        return !unit ? E_POINTER : rate ? ReturnText(rate->wcUnit, unit) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved5(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override
    {
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        return !name ? E_POINTER : rate ? ReturnText(rate->wcName, name) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved7(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetQuantity(double* quantity) override
    {
        const SINGLE_EXPENSE* rate = RateOf(m_line.Get());
        return !quantity ? E_POINTER : rate ? ReturnValue(rate->dblQuantity, quantity) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Reserved9(double) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefiner(int* definer) override
    {
        if (!definer)
            return E_POINTER;
        m_line->GetDefiner(reinterpret_cast<int32_t*>(definer));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved11(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFactor(int component, double* factor) override
    {
        if (!factor)
            return E_POINTER;
        *factor = m_line->GetFactor(component);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved13(IUnknown** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        return ComBoundary([&] {
            const auto materials = MakeCom<CMaterials>(m_line);
            return materials->QueryInterface(kUnansweredCollection, reinterpret_cast<void**>(object));
        });
    }
    HRESULT STDMETHODCALLTYPE Reserved14(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMaterials(IMaterials** materials) override
    {
        if (!materials)
            return E_POINTER;
        return ComBoundary([&] { *materials = MakeCom<CMaterials>(m_line).Detach(); });
    }
    HRESULT STDMETHODCALLTYPE GetResources(IResources** resources) override
    {
        if (!resources)
            return E_POINTER;
        return ComBoundary([&] { *resources = MakeCom<CResources>(m_line).Detach(); });
    }

private:
    ComPtr<IFormLine> m_line;
};

} // namespace

HRESULT CRateModel::GetExpenses(IEnumUnknown** rates)
{
    return ComBoundary([&] {
        std::vector<ComPtr<IUnknown>> objects;
        ComPtr<IEnumLines> lines;
        const auto model = QueryAs<IExpenseMaster>(ControllingUnknown());
        if (SUCCEEDED(m_master.GetLines(lines.Put())) && lines && model) {
            ComPtr<IFormLine> line;
            LinePosition position = nullptr;
            for (HRESULT walked = lines->First(line.Put(), &position); SUCCEEDED(walked);
                 walked = lines->Next(position, line.Put(), &position)) {
                if (!line)
                    continue;
                LINE_TYPE_KEY type{};
                line->GetLineType(&type);
                if (model->IsExpenseLine(type.iTypeID) && RateOf(line.Get()))
                    objects.push_back(MakeCom<CExpence>(line));
            }
        }
        const auto enumerator =
            MakeCom<ComEnumerator<IEnumUnknown, IUnknown*, ComPtr<IUnknown>>>(std::move(objects));
        return enumerator->QueryInterface(__uuidof(IEnumUnknown), reinterpret_cast<void**>(rates));
    });
}
