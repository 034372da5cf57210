#include "master/newlines/line_request_ex.h"

#include "common/host_text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

/// Puts `made` where `output` points; a place that is one of the record's own references lets go of what it
/// held.
template <class Interface>
void StoreOutput(Interface** output, Interface*& own, ComPtr<Interface> made)
{
    if (!output)
        return;
    if (output == &own)
        ReleaseField(own);
    *output = made.Detach();
}

HRESULT CopyBlock(bool set, const RequestBlock& source, void* block)
{
    if (!block)
        return E_POINTER;
    if (!set)
        return S_FALSE;
    std::memcpy(block, source.data(), source.size());
    return S_OK;
}

} // namespace

HRESULT CExpDataCoeffEnum::Reset()
{
    m_read = m_entries.begin();
    m_modified = false;
    return S_OK;
}

HRESULT CExpDataCoeffEnum::Next(EXP_DATA_COEFF* entry)
{
    if (!entry)
        return E_POINTER;
    if (m_modified)
        return E_FAIL;
    if (m_read == m_entries.end())
        return S_FALSE;
    return ComBoundary([&] {
        const EXP_DATA_COEFF_ENTRY& stored = *m_read;
        entry->iKind = stored.iKind;
        std::copy(stored.dblValues.begin(), stored.dblValues.end(), entry->dblValues);
        if (entry->ppFirstText)
            StoreOutput(entry->ppFirstText, entry->pFirstText, MakeHostTextFromWString(stored.strFirst));
        if (entry->ppSecondText)
            StoreOutput(entry->ppSecondText, entry->pSecondText, MakeHostTextFromWString(stored.strSecond));
        StoreOutput(entry->ppObject, entry->pObject, stored.object);
        ++m_read;
    });
}

EXP_DATA_COEFF_ENTRY& CExpDataCoeffEnum::AddEntry()
{
    m_modified = true;
    return m_entries.emplace_back();
}

EXP_DATA_COEFF_ENTRY* CExpDataCoeffEnum::EntryAt(size_t index)
{
    if (index >= m_entries.size())
        return nullptr;
    return &*std::next(m_entries.begin(), static_cast<std::ptrdiff_t>(index));
}

void CExpDataCoeffEnum::Clear()
{
    m_entries.clear();
    m_read = m_entries.end();
    m_modified = true;
}

CAutoCreateAnyLineDataEx::CAutoCreateAnyLineDataEx()
{
    m_request.iKind = 9;
    m_request.iBeforeLineID = -1;
    m_request.pExtension = this;
    m_request.fLoadByCode = 1;
    for (ComPtr<CExpDataCoeffEnum>& list : m_lists) {
        try {
            list = MakeCom<CExpDataCoeffEnum>();
        } catch (const std::bad_alloc&) {
            // The node goes without that kind's coefficients.
        }
    }
}

CExpDataCoeffEnum* CAutoCreateAnyLineDataEx::ListOf(int kind) const
{
    const auto found = std::find(kListKinds.begin(), kListKinds.end(), kind);
    return found == kListKinds.end() ? nullptr
                                     : m_lists[static_cast<size_t>(found - kListKinds.begin())].Get();
}

HRESULT CAutoCreateAnyLineDataEx::GetLineObject(IExpDataCoeffEnum** factors, int kind)
{
    if (!factors)
        return E_POINTER;
    *factors = nullptr;
    CExpDataCoeffEnum* list = ListOf(kind);
    if (!list)
        return S_FALSE;
    *factors = ComPtr<IExpDataCoeffEnum>(list).Detach();
    return S_OK;
}

HRESULT CAutoCreateAnyLineDataEx::GetBlockB(void* block)
{
    return CopyBlock(m_hasBlockB, m_blockB, block);
}

HRESULT CAutoCreateAnyLineDataEx::GetBlockA(void* block)
{
    return CopyBlock(m_hasBlockA, m_blockA, block);
}

HRESULT CAutoCreateAnyLineDataEx::GetFirstChildRequest(_AutoCreateAnyLineData* request)
{
    if (!request)
        return E_POINTER;
    if (m_children.empty())
        return S_FALSE;
    *request = m_children.front()->m_request;
    return S_OK;
}

HRESULT CAutoCreateAnyLineDataEx::GetNextSiblingRequest(_AutoCreateAnyLineData* request)
{
    if (!request)
        return E_POINTER;
    if (!m_nextSibling)
        return S_FALSE;
    *request = m_nextSibling->m_request;
    return S_OK;
}

HRESULT CAutoCreateAnyLineDataEx::GetFlags(int* flags)
{
    if (!flags)
        return E_POINTER;
    *flags = m_flags;
    return S_OK;
}

void CAutoCreateAnyLineDataEx::ReleaseChildren()
{
    m_children.clear();
}

void CAutoCreateAnyLineDataEx::AppendChild(const ComPtr<CAutoCreateAnyLineDataEx>& child)
{
    if (!child || child.Get() == this)
        return;
    if (!m_children.empty())
        m_children.back()->m_nextSibling = child.Get();
    m_children.push_back(child);
}

bool CAutoCreateAnyLineDataExRef::Create()
{
    try {
        m_node = MakeCom<CAutoCreateAnyLineDataEx>();
    } catch (const std::bad_alloc&) {
        m_node = nullptr;
    }
    return static_cast<bool>(m_node);
}

_AutoCreateAnyLineData* CAutoCreateAnyLineDataExRef::Request() const
{
    return m_node ? &m_node->m_request : nullptr;
}

void CAutoCreateAnyLineDataExRef::SetQuantity(double quantity) const
{
    if (m_node)
        m_node->m_request.dblQuantity = quantity;
}

void CAutoCreateAnyLineDataExRef::SetFlagFields(uint8_t flag, int32_t first, int32_t second) const
{
    if (!m_node)
        return;
    m_node->m_request.bFlag = flag;
    m_node->m_request.iFlagFirst = first;
    m_node->m_request.iFlagSecond = second;
}

void CAutoCreateAnyLineDataExRef::SetBeforeLineId(int32_t id) const
{
    if (m_node)
        m_node->m_request.iBeforeLineID = id;
}

void CAutoCreateAnyLineDataExRef::SetValues(double first, double second, double third) const
{
    if (!m_node)
        return;
    m_node->m_request.dblValue1 = first;
    m_node->m_request.dblValue2 = second;
    m_node->m_request.dblValue3 = third;
}

void CAutoCreateAnyLineDataExRef::SetLoadByCode(bool load, int32_t fieldsOtherwise,
                                                int32_t fieldsLoaded) const
{
    if (!m_node)
        return;
    m_node->m_request.fLoadByCode = load ? 1 : 0;
    m_node->m_request.iFieldsUnloaded = fieldsOtherwise;
    m_node->m_request.iFieldsLoaded = fieldsLoaded;
}

void CAutoCreateAnyLineDataExRef::SetUnit(const wchar_t* unit) const
{
    if (!m_node)
        return;
    m_node->m_unit = MakeHostText(unit ? unit : L"");
    m_node->m_request.pUnit = m_node->m_unit.Get();
}

void CAutoCreateAnyLineDataExRef::SetBlockA(const RequestBlock& block) const
{
    if (!m_node)
        return;
    m_node->m_blockA = block;
    m_node->m_hasBlockA = true;
}

void CAutoCreateAnyLineDataExRef::SetBlockB(const RequestBlock& block) const
{
    if (!m_node)
        return;
    m_node->m_blockB = block;
    m_node->m_hasBlockB = true;
}

bool CAutoCreateAnyLineDataExRef::GetBlockA(RequestBlock& block) const
{
    return m_node && m_node->GetBlockA(block.data()) == S_OK;
}

bool CAutoCreateAnyLineDataExRef::GetBlockB(RequestBlock& block) const
{
    return m_node && m_node->GetBlockB(block.data()) == S_OK;
}

void CAutoCreateAnyLineDataExRef::SetFlags(int32_t flags) const
{
    if (m_node)
        m_node->m_flags = flags;
}

void CAutoCreateAnyLineDataExRef::AppendChild(const CAutoCreateAnyLineDataExRef& child) const
{
    if (m_node)
        m_node->AppendChild(child.m_node);
}

EXP_DATA_COEFF_ENTRY* CAutoCreateAnyLineDataExRef::AddEntry(int kind) const
{
    CExpDataCoeffEnum* list = m_node ? m_node->ListOf(kind) : nullptr;
    return list ? &list->AddEntry() : nullptr;
}

EXP_DATA_COEFF_ENTRY* CAutoCreateAnyLineDataExRef::EntryAt(int kind, size_t index) const
{
    CExpDataCoeffEnum* list = m_node ? m_node->ListOf(kind) : nullptr;
    return list ? list->EntryAt(index) : nullptr;
}

void CAutoCreateAnyLineDataExRef::ClearList(int kind) const
{
    if (CExpDataCoeffEnum* list = m_node ? m_node->ListOf(kind) : nullptr)
        list->Clear();
}
