#pragma once

// The options of a change of normative base, prices, indices and indirect costs, with the captions of its
// reports and the snapshots of the lines taken before it. The caller fills the bases and switches it wants;
// a new record holds the defaults. The host hands the record across IDatabaseChange, so its fields keep the
// byte positions that the host's build gives them (asserted in the 32-bit build, below).

#include "host/conflicts.h"
#include "host/host_document.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

/// The colours (COLORREF) with which the lines of conflicts are marked.
inline constexpr int kConflictLineMark = 0x1814FF;
inline constexpr int kConflictRateMark = 0x28BFFF;
inline constexpr int kConflictOtherMark = 0xFF;

/// A narrow text of the record as the host keeps one: a single pointer to its characters, which end with a
/// zero, or null while the text is empty. The record owns what it points to.
class RecordText
{
public:
    RecordText() = default;
    RecordText(std::string_view text) { Assign(text); }
    RecordText(const std::string& text) { Assign(text); }
    RecordText(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }
    RecordText(const RecordText& other) : RecordText(other.View()) {}
    RecordText(RecordText&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    RecordText& operator=(RecordText other) noexcept
    {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~RecordText() { delete[] m_text; }

    std::string_view View() const { return m_text ? std::string_view(m_text) : std::string_view(); }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    const char* c_str() const { return m_text ? m_text : ""; }
    bool empty() const { return !m_text || !*m_text; }
    friend bool operator==(const RecordText& text, std::string_view other) { return text.View() == other; }

private:
    void Assign(std::string_view text)
    {
        if (text.empty())
            return;
        m_text = new char[text.size() + 1];
        text.copy(m_text, text.size());
        m_text[text.size()] = '\0';
    }

    char* m_text = nullptr;
};

/// An ordered set of the record, in the 28 bytes that the host's build gives one: the set itself is held
/// elsewhere, made when the first item goes in.
template <class T>
class RecordSet
{
public:
    RecordSet() = default;
    RecordSet(const RecordSet& other) : m_items(other.m_items ? new std::set<T>(*other.m_items) : nullptr) {}
    RecordSet& operator=(const RecordSet& other)
    {
        if (this != &other) {
            delete m_items;
            m_items = other.m_items ? new std::set<T>(*other.m_items) : nullptr;
        }
        return *this;
    }
    ~RecordSet() { delete m_items; }

    void insert(T item)
    {
        if (!m_items)
            m_items = new std::set<T>;
        m_items->insert(std::move(item));
    }
    template <class Key>
    bool contains(const Key& key) const
    {
        return m_items && m_items->find(key) != m_items->end();
    }
    size_t size() const { return m_items ? m_items->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    std::set<T>* m_items = nullptr;
    /// The rest of the host's set, which the module does not read.
    std::byte m_unused[24] = {};
};

struct DATABASE_CHANGE_PARAMS
{
    /// The document through which the form, master and line of a conflict are reached, and the form that
    /// gives the captions. Both are held.
    DATABASE_CHANGE_PARAMS(IUnknown* document = nullptr, IHostForm* form = nullptr);

    /// Holds the line, which went through the normative-base step of this change.
    void AddLine(IUnknown* line);
    bool HasLine(IUnknown* line) const;

    ComPtr<IUnknown> pDocument;
    ComPtr<IUnknown> pMasterSource;
    /// Another master of the form keeps correction-factor lists that may be reused.
    int fReuseFactorsKZ = 0;
    ComPtr<IUnknown> pReserved;

    RecordText strCaptions[10];
    RecordText strUnresolvedBaseText;
    RecordText strUnresolvedBase;
    RecordText strBasePricesBaseText;
    /// Codes of the bases chosen; texts quote the base's name, or this code when it has none.
    RecordText strBasePricesBase;
    RecordText strCurrentPricesBaseText;
    RecordText strCurrentPricesBase;
    RecordText strReserved16;
    RecordText strIndicesBase;
    RecordText strReserved18;
    RecordText strIndirectCostsBase;

    /// A list of the host's, which the module does not read.
    std::byte vecReserved[24] = {};
    int iReserved = 0;
    /// The normative base itself changes; cached labour costs are dropped only then.
    int fChangeNormativeBase = 0;
    std::byte vecReserved2[24] = {};
    /// Rates of these bases are not reloaded.
    RecordSet<std::string> setSkippedBaseCodes;
    int iReserved2 = 0;
    RecordSet<ComPtr<IUnknown>> setBaseChangedLines;
    int iReserved3 = 0;

    int fChangeBasePrices = 0;
    int fBaseWorkersLabour = 1;
    int fBaseMachinistsLabour = 1;
    int fBaseUsedMachines = 0;
    int fBaseUnusedMachines = 1;
    int fBaseUsedMaterials = 0;
    int fBaseUnusedMaterials = 1;
    int fBaseEquipment = 1;
    int fBaseReturnableMaterials = 1;
    int fBaseTransport = 1;
    int fBaseLading = 1;
    int fBaseUnloading = 1;

    int fChangeCurrentPrices = 0;
    int fCurrentWorkersLabour = 1;
    int fCurrentMachinistsLabour = 1;
    int fCurrentUsedMachines = 0;
    int fCurrentUnusedMachines = 1;
    int fCurrentUsedMaterials = 0;
    int fCurrentUnusedMaterials = 1;
    int fCurrentEquipment = 1;
    int fCurrentReturnableMaterials = 1;
    int fCurrentTransport = 1;
    int fCurrentLading = 1;
    int fCurrentUnloading = 1;

    int fChangeIndices = 0;
    int fSelectIndexJobKindsByRate = 0;
    int fOnlyLinesWithoutIndexJobKind = 0;
    int fUseDefaultIndexJobKind = 1;
    int fIndexJobKindFromPrevRate = 1;
    int iIndexOption5 = 1;
    int fKeepIndexJobKindNotFound = 0;
    int fKeepIndexFactorFlags = 1;
    int iIndexOption8 = 1;
    int fChangeIndirectCosts = 0;
    int fSelectIndirectJobKindsByRate = 0;
    int fOnlyLinesWithoutIndirectJobKind = 0;
    int fUseDefaultIndirectJobKind = 1;
    int fIndirectJobKindFromPrevRate = 1;
    int fTransportIndirectJobKindByCode = 1;
    int fKeepIndirectJobKindNotFound = 0;
    int fKeepIndirectFactorFlags = 1;
    int fUpdateFactorsKZ = 1;
    int fUpdateFactorsKZOnly = 0;
    int fKeepTechPartFactors = 1;
    int fKeepMaterials = 0;
    int fKeepNameOfSameCode = 0;
    int fZeroPriceWhenNotFound = 0;
    int fOnlyZeroPrices = 0;
    int fKeepNameOfSameResourceCode = 0;
    int fSkipFreeResourceLines = 0;
    int fCostSearchOption = 1;
    int iCostOption2 = 1;

    int fMarkLines = 1;
    int iLineMark = kConflictLineMark;
    int fMarkExpenseLines = 1;
    int iExpenseLineMark = kConflictRateMark;
    int fMarkOther = 1;
    int iOtherMark = kConflictOtherMark;

    int fSelectBaseIndirectFactors = 0;
    int iSelectOptions1[5] = {1, 1, 0, 1, 0};
    int fSelectIndicesAndNorms = 0;
    int iSelectOption7 = 1;
    /// Five pairs of a switch and a value.
    int iSelectPairs[5][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};

    /// The snapshots of the lines, by document, master and line id.
    ComPtr<IConflictInfoPositionContextStorage> pPositionContexts;
};

#ifndef _WIN64
static_assert(sizeof(RecordText) == 4 && sizeof(RecordSet<std::string>) == 28);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, pDocument) == 0 &&
              offsetof(DATABASE_CHANGE_PARAMS, pMasterSource) == 4 &&
              offsetof(DATABASE_CHANGE_PARAMS, fReuseFactorsKZ) == 8);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, strUnresolvedBaseText) == 56 &&
              offsetof(DATABASE_CHANGE_PARAMS, strUnresolvedBase) == 60 &&
              offsetof(DATABASE_CHANGE_PARAMS, strBasePricesBaseText) == 64 &&
              offsetof(DATABASE_CHANGE_PARAMS, strBasePricesBase) == 68 &&
              offsetof(DATABASE_CHANGE_PARAMS, strCurrentPricesBaseText) == 72 &&
              offsetof(DATABASE_CHANGE_PARAMS, strCurrentPricesBase) == 76 &&
              offsetof(DATABASE_CHANGE_PARAMS, strIndicesBase) == 84 &&
              offsetof(DATABASE_CHANGE_PARAMS, strIndirectCostsBase) == 92);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fChangeNormativeBase) == 124 &&
              offsetof(DATABASE_CHANGE_PARAMS, setSkippedBaseCodes) == 152 &&
              offsetof(DATABASE_CHANGE_PARAMS, setBaseChangedLines) == 184);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fChangeBasePrices) == 216 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseWorkersLabour) == 220 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseMachinistsLabour) == 224 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseUsedMachines) == 228 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseUnusedMachines) == 232 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseUsedMaterials) == 236 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseReturnableMaterials) == 248 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseTransport) == 252 &&
              offsetof(DATABASE_CHANGE_PARAMS, fBaseUnloading) == 260);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fChangeCurrentPrices) == 264 &&
              offsetof(DATABASE_CHANGE_PARAMS, fCurrentWorkersLabour) == 268 &&
              offsetof(DATABASE_CHANGE_PARAMS, fCurrentMachinistsLabour) == 272 &&
              offsetof(DATABASE_CHANGE_PARAMS, fCurrentUsedMachines) == 276 &&
              offsetof(DATABASE_CHANGE_PARAMS, fCurrentUnloading) == 308);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fChangeIndices) == 312 &&
              offsetof(DATABASE_CHANGE_PARAMS, fSelectIndexJobKindsByRate) == 316 &&
              offsetof(DATABASE_CHANGE_PARAMS, fOnlyLinesWithoutIndexJobKind) == 320 &&
              offsetof(DATABASE_CHANGE_PARAMS, fUseDefaultIndexJobKind) == 324 &&
              offsetof(DATABASE_CHANGE_PARAMS, fIndexJobKindFromPrevRate) == 328 &&
              offsetof(DATABASE_CHANGE_PARAMS, fKeepIndexJobKindNotFound) == 336 &&
              offsetof(DATABASE_CHANGE_PARAMS, fKeepIndexFactorFlags) == 340);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fChangeIndirectCosts) == 348 &&
              offsetof(DATABASE_CHANGE_PARAMS, fSelectIndirectJobKindsByRate) == 352 &&
              offsetof(DATABASE_CHANGE_PARAMS, fTransportIndirectJobKindByCode) == 368 &&
              offsetof(DATABASE_CHANGE_PARAMS, fKeepIndirectFactorFlags) == 376 &&
              offsetof(DATABASE_CHANGE_PARAMS, fUpdateFactorsKZ) == 380 &&
              offsetof(DATABASE_CHANGE_PARAMS, fUpdateFactorsKZOnly) == 384);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fKeepTechPartFactors) == 388 &&
              offsetof(DATABASE_CHANGE_PARAMS, fKeepMaterials) == 392 &&
              offsetof(DATABASE_CHANGE_PARAMS, fKeepNameOfSameCode) == 396 &&
              offsetof(DATABASE_CHANGE_PARAMS, fZeroPriceWhenNotFound) == 400 &&
              offsetof(DATABASE_CHANGE_PARAMS, fOnlyZeroPrices) == 404 &&
              offsetof(DATABASE_CHANGE_PARAMS, fKeepNameOfSameResourceCode) == 408 &&
              offsetof(DATABASE_CHANGE_PARAMS, fSkipFreeResourceLines) == 412 &&
              offsetof(DATABASE_CHANGE_PARAMS, fCostSearchOption) == 416);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fMarkLines) == 424 &&
              offsetof(DATABASE_CHANGE_PARAMS, iLineMark) == 428 &&
              offsetof(DATABASE_CHANGE_PARAMS, fMarkExpenseLines) == 432 &&
              offsetof(DATABASE_CHANGE_PARAMS, iExpenseLineMark) == 436);
static_assert(offsetof(DATABASE_CHANGE_PARAMS, fSelectBaseIndirectFactors) == 448 &&
              offsetof(DATABASE_CHANGE_PARAMS, fSelectIndicesAndNorms) == 472 &&
              offsetof(DATABASE_CHANGE_PARAMS, pPositionContexts) == 520 &&
              sizeof(DATABASE_CHANGE_PARAMS) == 524);
#endif

/// The other names under which the pieces of the change know the record.
using BASE_CHANGE_PARAMETERS = DATABASE_CHANGE_PARAMS;
using BASE_CHANGE_PARAMS = DATABASE_CHANGE_PARAMS;
using CHANGE_PARAMETERS = DATABASE_CHANGE_PARAMS;
