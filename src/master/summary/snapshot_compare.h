#pragma once

// The identity tests that decide when two lines, or a line and a collected item, stand for the same position
// and are to be merged or matched. All of them only read.

#include "common/text.h"
#include "host/jobkind_record.h"
#include "host/line_records.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <string>

struct ICoefficient;
struct IHostDocument;
class CResumptiveData;
struct DERIVED_LIST_ITEM;

/// Equal coefficient lists, where `b`, unless `allTypes`, leaves out its base-price overhead and profit
/// coefficients; `a` always counts all of its records. False when either list is null.
bool AreFactorListsEqualIgnoringTypes(ICoefficient* a, ICoefficient* b, bool allTypes);

/// The base-price overhead and profit coefficients that a comparison may leave out.
bool IsBaseIndirectFactorType(int type);

/// A name as the comparisons see it: in Windows-1251, trimmed, and, unless `exact`, without a trailing
/// parenthesised part.
std::string NormaliseName(WideView name, bool exact);

/// Whether a `DERIVED_LIST_ITEM` is the same position as a reference line.
class DefectExpCodeAndNameCompare2
{
public:
    /// A rate.
    DefectExpCodeAndNameCompare2(const SINGLE_EXPENSE& rate, ICoefficient* coefficients, int32_t definer,
                                 bool compareCoefficients, bool allTypes, const JOBKIND_RECORD& indexing,
                                 const JOBKIND_RECORD& indirect, int kind, uint32_t calcFlags,
                                 bool exactNames);
    /// A material, transport, loading or unloading line.
    DefectExpCodeAndNameCompare2(const EXP_MATERIAL2& material, int32_t definer,
                                 const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect, int kind,
                                 bool exactNames);
    /// A machine line.
    DefectExpCodeAndNameCompare2(const EXP_MACHINE2& machine, int32_t definer, const JOBKIND_RECORD& indexing,
                                 const JOBKIND_RECORD& indirect, int kind, bool exactNames);
    virtual ~DefectExpCodeAndNameCompare2() = default;

    virtual bool operator()(const DERIVED_LIST_ITEM& item) const;

    int Kind() const { return m_kind; }
    /// The code that a matching item must have: buckets of items by kind and code find every candidate.
    std::wstring Code() const;

private:
    DefectExpCodeAndNameCompare2(int32_t definer, const JOBKIND_RECORD& indexing,
                                 const JOBKIND_RECORD& indirect, int kind, bool exactNames);
    bool SameResource(WideView code, WideView name, WideView unit, WideView itemCode, WideView itemName,
                      WideView itemUnit) const;
    bool SameCoefficients(ICoefficient* other) const;

    ComPtr<ICoefficient> m_coefficients;
    int32_t m_definer;
    bool m_compareCoefficients = false;
    bool m_allTypes = false;
    SINGLE_EXPENSE m_rate{};
    EXP_MATERIAL2 m_material{};
    EXP_MACHINE2 m_machine{};
    JOBKIND_RECORD m_indexing;
    JOBKIND_RECORD m_indirect;
    uint32_t m_calcFlags = 0;
    int m_kind;
    bool m_exactNames;
};

/// The same predicate that always compares names exactly.
class DefectExpCodeAndNameCompare2_ : public DefectExpCodeAndNameCompare2
{
public:
    DefectExpCodeAndNameCompare2_(const SINGLE_EXPENSE& rate, ICoefficient* coefficients, int32_t definer,
                                  bool compareCoefficients, bool allTypes, const JOBKIND_RECORD& indexing,
                                  const JOBKIND_RECORD& indirect, int kind, uint32_t calcFlags)
        : DefectExpCodeAndNameCompare2(rate, coefficients, definer, compareCoefficients, allTypes, indexing,
                                       indirect, kind, calcFlags, true)
    {
    }
    DefectExpCodeAndNameCompare2_(const EXP_MATERIAL2& material, int32_t definer,
                                  const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect, int kind)
        : DefectExpCodeAndNameCompare2(material, definer, indexing, indirect, kind, true)
    {
    }
    DefectExpCodeAndNameCompare2_(const EXP_MACHINE2& machine, int32_t definer,
                                  const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect, int kind)
        : DefectExpCodeAndNameCompare2(machine, definer, indexing, indirect, kind, true)
    {
    }
};

/// Finds the form of a type among the forms of a document.
class IsFormOfType
{
public:
    IsFormOfType(const GUID& type, IHostDocument* document) : m_type(type), m_document(document) {}
    bool operator()(int32_t formId) const;

private:
    GUID m_type;
    ComPtr<IHostDocument> m_document;
};
