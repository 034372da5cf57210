#pragma once

// Extended requests to create lines: a plain request with what it cannot carry (coefficients per line kind,
// two data blocks of 80 bytes, a flags word) and the requests under it, so that a tree of them describes a
// group of lines. The producer and the consumer of these requests are outside the module, which only keeps,
// defaults and copies what they put in.

#include "host/exchange_interfaces.h"
#include "host/exchange_objects.h"
#include "platform/com_object.h"

#include <array>
#include <list>
#include <string>
#include <vector>

/// One stored coefficient of a line kind: kind 3, ten values 1.0 and an eleventh 0.0 until it is filled.
struct EXP_DATA_COEFF_ENTRY
{
    int32_t iKind = 3;
    std::array<double, 11> dblValues{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0};
    std::wstring strFirst;
    std::wstring strSecond;
    ComPtr<IUnknown> object;
};

/// The coefficients of one line kind of a request. A list read after a change without Reset answers E_FAIL.
class CExpDataCoeffEnum final : public ComObject<IExpDataCoeffEnum>
{
public:
    bool STDMETHODCALLTYPE IsEmpty() override { return m_entries.empty(); }
    /// Back to the first entry; the list may be read again.
    HRESULT STDMETHODCALLTYPE Reset() override;
    /// The entry at the read position: S_FALSE at the end, E_FAIL while the list changed since Reset.
    HRESULT STDMETHODCALLTYPE Next(EXP_DATA_COEFF* entry) override;

    /// Appends a default entry for the caller to fill in place.
    EXP_DATA_COEFF_ENTRY& AddEntry();
    /// Entry `index`, or null outside the list.
    EXP_DATA_COEFF_ENTRY* EntryAt(size_t index);
    void Clear();

private:
    bool m_modified = false;
    std::list<EXP_DATA_COEFF_ENTRY> m_entries;
    std::list<EXP_DATA_COEFF_ENTRY>::iterator m_read = m_entries.end();
};

/// Size of the two data blocks of a request.
constexpr size_t kRequestBlockSize = 80;
using RequestBlock = std::array<BYTE, kRequestBlockSize>;

/// One node of a tree of requests.
class CAutoCreateAnyLineDataEx final : public ComObject<IAutoCreateAnyLineDataEx>
{
public:
    /// The line kinds that have a coefficient list, in the order of the lists.
    static constexpr std::array<int, 6> kListKinds{6, 5, 1, 0, 3, 2};

    CAutoCreateAnyLineDataEx();

    HRESULT STDMETHODCALLTYPE GetLineObject(IExpDataCoeffEnum** factors, int kind) override;
    HRESULT STDMETHODCALLTYPE GetBlockB(void* block) override;
    HRESULT STDMETHODCALLTYPE GetBlockA(void* block) override;
    HRESULT STDMETHODCALLTYPE GetFirstChildRequest(_AutoCreateAnyLineData* request) override;
    HRESULT STDMETHODCALLTYPE GetNextSiblingRequest(_AutoCreateAnyLineData* request) override;
    HRESULT STDMETHODCALLTYPE GetFlags(int* flags) override;

    /// Lets go of the requests below this one.
    void ReleaseChildren();

private:
    friend class CAutoCreateAnyLineDataExRef;

    void FinalRelease() noexcept override { ReleaseChildren(); }
    /// The list of `kind`, or null for a kind without one or a list that could not be made.
    CExpDataCoeffEnum* ListOf(int kind) const;
    void AppendChild(const ComPtr<CAutoCreateAnyLineDataEx>& child);

    _AutoCreateAnyLineData m_request{};
    /// Keep alive the texts that the request points to.
    ComPtr<IHostText> m_code;
    ComPtr<IHostText> m_name;
    ComPtr<IHostText> m_unit;
    std::array<ComPtr<CExpDataCoeffEnum>, kListKinds.size()> m_lists;
    bool m_hasBlockA = false;
    RequestBlock m_blockA{};
    bool m_hasBlockB = false;
    RequestBlock m_blockB{};
    int32_t m_flags = 2;
    std::vector<ComPtr<CAutoCreateAnyLineDataEx>> m_children;
    /// The node added to the same parent after this one; the parent keeps both alive.
    CAutoCreateAnyLineDataEx* m_nextSibling = nullptr;
};

/// Holds one node and builds it. Every operation of an empty holder does nothing and answers null or false.
class CAutoCreateAnyLineDataExRef
{
public:
    /// A new node with the default request; false when none could be made.
    bool Create();
    CAutoCreateAnyLineDataEx* Get() const { return m_node.Get(); }
    explicit operator bool() const { return static_cast<bool>(m_node); }

    /// The node's request, to be filled in place.
    _AutoCreateAnyLineData* Request() const;
    void SetQuantity(double quantity) const;
    void SetFlagFields(uint8_t flag, int32_t first, int32_t second) const;
    /// -1 lets the creator choose the place.
    void SetBeforeLineId(int32_t id) const;
    void SetValues(double first, double second, double third) const;
    /// `fieldsOtherwise` are the AutoCreateField bits taken when the line is not loaded by its code,
    /// `fieldsLoaded` those taken when it is.
    void SetLoadByCode(bool load, int32_t fieldsOtherwise, int32_t fieldsLoaded) const;
    void SetUnit(const wchar_t* unit) const;
    void SetBlockA(const RequestBlock& block) const;
    void SetBlockB(const RequestBlock& block) const;
    /// Copies a block that is set; false otherwise.
    bool GetBlockA(RequestBlock& block) const;
    bool GetBlockB(RequestBlock& block) const;
    void SetFlags(int32_t flags) const;
    /// Adds a request below this one; the node itself and null are ignored.
    void AppendChild(const CAutoCreateAnyLineDataExRef& child) const;
    /// A new default coefficient of `kind`, to be filled in place; null for a kind without a list.
    EXP_DATA_COEFF_ENTRY* AddEntry(int kind) const;
    EXP_DATA_COEFF_ENTRY* EntryAt(int kind, size_t index) const;
    void ClearList(int kind) const;

private:
    ComPtr<CAutoCreateAnyLineDataEx> m_node;
};
