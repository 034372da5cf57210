#include "master/materials/material_template.h"

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/text.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "platform/com_object.h"

namespace {

bool IsInterchangeable(uint8_t status)
{
    return status == UM_UNUSED || status == UM_UNUSED_BASE || status == UM_EQUIPMENT ||
           status == UM_EQUIPMENT_BASE;
}

class CMaterialTemplate : public ComObject<IMaterialTemplate>
{
public:
    CMaterialTemplate()
    {
        ClearJobKind(m_indexingJobKind);
        ClearJobKind(m_indirectJobKind);
    }

    HRESULT STDMETHODCALLTYPE SetCode(IHostText* code) override { return Keep(m_code, code); }
    HRESULT STDMETHODCALLTYPE SetName(IHostText* name) override { return Keep(m_name, name); }
    HRESULT STDMETHODCALLTYPE SetUnit(IHostText* unit) override { return Keep(m_unit, unit); }
    HRESULT STDMETHODCALLTYPE SetPrice(double price) override
    {
        m_price = price;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetBuyPrice(double price) override
    {
        m_buyPrice = price;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetStatus(uint8_t status) override
    {
        if (AcceptsStatus(status) != 0)
            return 1;
        m_status = status;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE SetFlags(int flags) override
    {
        m_flags = flags & 0xF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetBaseCode(IHostText* code) override { return Keep(m_baseCode, code); }
    HRESULT STDMETHODCALLTYPE SetBlockValue(double value) override
    {
        if (!m_hasBlockValue)
            return 1;
        m_blockValue = value;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE SetIndexingJobKind(const JOBKIND_RECORD* jobKind) override
    {
        return CopyRecord(m_indexingJobKind, jobKind);
    }
    HRESULT STDMETHODCALLTYPE SetIndirectJobKind(const JOBKIND_RECORD* jobKind) override
    {
        return CopyRecord(m_indirectJobKind, jobKind);
    }
    HRESULT STDMETHODCALLTYPE SetRecalcAnswer(int answer) override
    {
        m_askRecalc = 0;
        m_recalcAnswer = answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCode(IHostText** code) override { return Give(m_code, code); }
    HRESULT STDMETHODCALLTYPE GetName(IHostText** name) override { return Give(m_name, name); }
    HRESULT STDMETHODCALLTYPE GetUnit(IHostText** unit) override { return Give(m_unit, unit); }
    HRESULT STDMETHODCALLTYPE GetPrice(double* price) override { return GiveValue(m_price, price); }
    HRESULT STDMETHODCALLTYPE GetBuyPrice(double* price) override { return GiveValue(m_buyPrice, price); }
    HRESULT STDMETHODCALLTYPE GetStatus(uint8_t* status) override { return GiveValue(m_status, status); }
    HRESULT STDMETHODCALLTYPE MergeFlags(int* flags) override
    {
        if (!flags)
            return E_INVALIDARG;
        *flags = (*flags & ~0xF) | m_flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBaseCode(IHostText** code) override { return Give(m_baseCode, code); }
    HRESULT STDMETHODCALLTYPE GetBlockValue(double* value) override
    {
        if (!value)
            return E_INVALIDARG;
        if (!m_hasBlockValue)
            return 1;
        *value = m_blockValue;
        return 0;
    }
    HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) override
    {
        return GiveValue(m_indexingJobKind, jobKind);
    }
    HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) override
    {
        return GiveValue(m_indirectJobKind, jobKind);
    }
    HRESULT STDMETHODCALLTYPE GetAskRecalc(int* ask) override { return GiveValue(m_askRecalc, ask); }
    HRESULT STDMETHODCALLTYPE GetRecalcAnswer(int* answer) override
    {
        return GiveValue(m_recalcAnswer, answer);
    }
    HRESULT STDMETHODCALLTYPE GetSearchCode(IHostText** code) override { return Give(m_searchCode, code); }
    HRESULT STDMETHODCALLTYPE GetSourceStatus(uint8_t* status) override
    {
        return GiveValue(m_sourceStatus, status);
    }
    HRESULT STDMETHODCALLTYPE GetMode(int* mode) override { return GiveValue(m_mode, mode); }
    HRESULT STDMETHODCALLTYPE GetSourceKind(int* kind) override { return GiveValue(m_sourceKind, kind); }
    HRESULT STDMETHODCALLTYPE AcceptsStatus(uint8_t status) override
    {
        return AcceptsMaterialStatus(m_sourceStatus, status) ? 0 : 1;
    }

    void Fill(const MATERIAL_TEMPLATE_SOURCE& source, ComPtr<IHostText> code, ComPtr<IHostText> name,
              ComPtr<IHostText> unit)
    {
        const EXPENSE_MATERIAL& material = *source.material;
        m_searchCode = code;
        m_code = std::move(code);
        m_name = std::move(name);
        m_unit = std::move(unit);
        m_price = material.dblPrice;
        m_buyPrice = material.dblBuyPrice;
        m_status = m_sourceStatus = material.fUsed;
        m_flags = material.iOldDBID & 0xF;
        m_baseCode = source.baseCode;
        m_hasBlockValue = source.hasBlockValue;
        m_blockValue = source.blockValue;
        if (source.indexingJobKind)
            m_indexingJobKind = *source.indexingJobKind;
        if (source.indirectJobKind)
            m_indirectJobKind = *source.indirectJobKind;
        m_mode = source.mode;
        m_sourceKind = source.sourceKind;
    }

private:
    static HRESULT Keep(ComPtr<IHostText>& field, IHostText* text)
    {
        if (!text)
            return E_INVALIDARG;
        if (field.Get() != text)
            field = text;
        return S_OK;
    }
    static HRESULT Give(const ComPtr<IHostText>& field, IHostText** text)
    {
        if (!text)
            return E_POINTER;
        *text = ComPtr<IHostText>(field).Detach();
        return S_OK;
    }
    template <class Value>
    static HRESULT GiveValue(const Value& field, Value* value)
    {
        if (!value)
            return E_INVALIDARG;
        *value = field;
        return S_OK;
    }
    static HRESULT CopyRecord(JOBKIND_RECORD& field, const JOBKIND_RECORD* record)
    {
        if (!record)
            return E_INVALIDARG;
        field = *record;
        return S_OK;
    }

    ComPtr<IHostText> m_code;
    ComPtr<IHostText> m_name;
    ComPtr<IHostText> m_unit;
    double m_price = 0.0;
    double m_buyPrice = 0.0;
    int m_flags = 0;
    ComPtr<IHostText> m_baseCode;
    double m_blockValue = 0.0;
    bool m_hasBlockValue = false;
    JOBKIND_RECORD m_indexingJobKind;
    JOBKIND_RECORD m_indirectJobKind;
    uint8_t m_status = 0;
    uint8_t m_sourceStatus = 0;
    int m_askRecalc = 1;
    int m_recalcAnswer = 0;
    ComPtr<IHostText> m_searchCode;
    int m_mode = 1;
    int m_sourceKind = 1;
};

} // namespace

bool AcceptsMaterialStatus(uint8_t sourceStatus, uint8_t status)
{
    if (sourceStatus == UM_USED || sourceStatus == UM_BACK)
        return status == sourceStatus;
    return IsInterchangeable(sourceStatus) && IsInterchangeable(status);
}

ComPtr<IMaterialTemplate> MakeMaterialTemplate(const MATERIAL_TEMPLATE_SOURCE& source)
{
    if (!source.material)
        return nullptr;
    return ComValueBoundary(ComPtr<IMaterialTemplate>(), [&]() -> ComPtr<IMaterialTemplate> {
        ComPtr<IHostText> code = MakeHostText(TextOf(source.material->wcCode));
        ComPtr<IHostText> name = MakeHostText(TextOf(source.material->wcName));
        ComPtr<IHostText> unit = MakeHostText(TextOf(source.material->wcUnit));
        if (!code || !name || !unit)
            return nullptr;
        auto made = MakeCom<CMaterialTemplate>();
        made->Fill(source, std::move(code), std::move(name), std::move(unit));
        return made;
    });
}
