#pragma once

// When two coefficients are the same one, whether records, exchange objects or one of each; and when two
// are alike in value though not the same.
//
// Each object is read once into a CCoeffView; the panes compare views.

#include "host/expense_factor.h"
#include "host/reference_objects.h"
#include "platform/com_ptr.h"

#include <cstdint>
#include <functional>
#include <string>

/// In the MTSN norms, a coefficient with any of these flags (per component, bit 0x4 of their templates, the
/// indexation job kind's) is compared and shown by its wages alone where its kind is on the wage fund.
inline constexpr std::uint32_t kMtsnJobKindFlags = LF_COMPONENT | 0x4 | LF_JOBKIND_INDICIAL;

/// What the identity rules read of a coefficient. The texts of an object are cut to the widths of a record's
/// (code 49, name 254, reason 50 characters).
struct CCoeffView
{
    int type = 0;
    std::uint32_t flags = 0;
    double k = 0.0;          ///< The general multiplier (FDIRECTCOST).
    double salary = 0.0;     ///< FSALARY
    double machine = 0.0;    ///< FMACHINE
    double machSalary = 0.0; ///< FMACHSALARY
    double material = 0.0;   ///< FMATERIAL
    double labour = 0.0;     ///< FLBRSALARY
    double machLabour = 0.0; ///< FLBRMACHSALARY
    std::wstring code;
    std::wstring name;
    std::wstring reason;
    /// The technical part's document; no part of the identity.
    std::wstring docName;
};

CCoeffView ViewOf(const EXPENSE_FACTOR& record);
/// Texts that cannot be read are empty; numbers the object lacks are 0.0.
CCoeffView ViewOf(IQVExpCoeff& object);

/// The same coefficient: of one kind, with the values that matter for the kind equal (relative 1e-12), the
/// same code and name and, but for some kinds of the MTSN norms, the same reason.
bool IsSameCoefficient(const CCoeffView& a, const CCoeffView& b, bool mtsn);

bool IsSameFactorRecord(const EXPENSE_FACTOR& a, const EXPENSE_FACTOR& b, bool mtsn);
bool IsCoeffEqualToRecord(IQVExpCoeff& object, const EXPENSE_FACTOR& record, bool mtsn);
bool IsSameCoefficientObject(IQVExpCoeff& a, IQVExpCoeff& b, bool mtsn);

/// Another coefficient with the same values: both of the kinds without type (none, user defined, technical
/// part), equal in their values, and not the same coefficient.
bool IsSimilarCoefficient(const CCoeffView& applied, const CCoeffView& candidate);

/// What two same coefficients always share, to find candidates by hashing. Equal views have equal keys.
struct CCoeffKey
{
    int type;
    std::wstring code;
    std::wstring name;

    bool operator==(const CCoeffKey&) const = default;
};

inline CCoeffKey KeyOf(const CCoeffView& view)
{
    return {view.type, view.code, view.name};
}

struct CCoeffKeyHash
{
    std::size_t operator()(const CCoeffKey& key) const noexcept
    {
        const std::hash<std::wstring> text;
        return text(key.code) * 31 + text(key.name) * 7 + static_cast<std::size_t>(key.type);
    }
};
