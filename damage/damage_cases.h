#pragma once

// The numbered list of damages done to the sample table: to each stream of its two storages, to the calls
// of a save, to the elements and attributes of its XML document, and to the streams of the coefficient files
// of its pages: a user base and a template. A
// case is found again by its number, so a failure can be replayed alone.

#include "damage/sample_table.h"

#include <msxml2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace damage {

enum class Damage
{
    RemoveStream,
    CutStream,       ///< `at` is the length kept.
    OverwriteWord,   ///< `value` at offset `at`.
    RandomBytes,     ///< bytes drawn from the case's number.
    FailSaveCall,    ///< the `at`-th call of the save to that storage fails.
    DropElement,     ///< the `at`-th element below the table, in document order.
    EmptyElement,    ///< the same element without its attributes and children.
    DoubleElement,   ///< the same element twice.
    DropAttribute,   ///< attribute `value` of element `at`.
    GarbleAttribute, ///< attribute `value` of element `at` takes the `variant`-th odd value.
    // Damages of a compound file itself, not of its streams.
    OverwriteFile, ///< `variant` bytes at offset `at` take `value` (a field of two bytes its lower half).
    FileNoise,     ///< `variant` bytes at offset `at` take bytes drawn from the case's number.
    CutFile,       ///< `at` is the length kept.
};

enum class Place
{
    Own,   ///< the master's own storage
    Table, ///< the storage of its table
    Xml,
    /// a user coefficient base, stored through the coefficients page
    CoefficientFile,
    /// a coefficient template, loaded through the coefficients page
    Template,
    /// the compound file of a saved estimate that holds the table's two storages, damaged as a disk does
    TableFile,
    /// the file of a user coefficient base, and of a coefficient template, damaged so
    CoefficientFileImage,
    TemplateImage,
};

struct DamageCase
{
    int number = 0;
    /// The index of the damaged table in `DamagedTables`, and its name in reports (null: the registered one).
    size_t table = 0;
    const char* tableName = nullptr;
    Damage damage{};
    Place place{};
    std::wstring path;
    size_t at = 0;
    uint32_t value = 0;
    int variant = 0;
    /// Of a damaged file, which of its structures the case damages: the quick sample takes a few of each.
    int part = 0;
};

/// Appends every case for a table to `cases`, numbered on from those before. `ownSaveCalls` and
/// `tableSaveCalls` are how many storage calls a sound save makes to each storage; with `coefficientFile`,
/// the cases of a user coefficient base and of a coefficient template follow, and those of the files of the
/// saved estimate (`tableFile`), of the base and of the template.
void ListCases(std::vector<DamageCase>& cases, size_t table, const char* tableName, const SavedTable& saved,
               int ownSaveCalls, int tableSaveCalls, bool coefficientFile, const devhost::Bytes& tableFile);

/// Applies a damage of a stream to a copy of the streams.
Streams Damaged(const Streams& streams, const DamageCase& damage);
/// Applies a damage of the XML document to the document element; throws ECOMError when MSXML refuses.
void DamageXml(IXMLDOMElement* table, const DamageCase& damage);

/// What a report says of the case: "12: cut Lines/3/SE at 17", or "60012: MTSN table: cut ..." for another
/// table than the registered one.
std::string Describe(const DamageCase& damage);

} // namespace damage
