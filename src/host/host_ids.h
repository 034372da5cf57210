#pragma once

// The numbers that the module and its host agree on: property ids of masters and forms, field ids of lines,
// change-notice codes, the bits of a line's state word and of the document's flag word, and the creation
// modes of new lines. Stored documents and the host rely on every value; none may change.

#include "platform/guid.h"

#include <cstdint>

/// Master properties, read and written through CQVKMaster::GetProperty and SetProperty.
namespace Property {
enum : int
{
    BaseDate = 110,
    NumberDigits = 117,
    MoneyDigits = 118,
    /// Rates are added with their unaccounted materials ("AddRes").
    AddWithUnusedMaterials = 120,
    /// The estimate cost kind: a list of the kind of works.
    CostKind = 124,
    /// Unaccounted materials and equipment go into the direct cost ("DirectWithUnusedMat").
    SumUnusedMaterials = 130,
    LabourPriceApply = 133,
    LastExpenseNumber = 136,
    /// The material coefficient applies to unaccounted materials and equipment.
    FactorOnUnusedMaterials = 138,
    ChooseMaterial = 140,
    InTotalOfAllSections = 142,
    AutoNumbering = 143,
    /// The price-level period, read as month and year.
    PriceDate = 150,
    AutoLabourPrice = 152,
    ShowMachinistGrade = 155,
    /// Unit values are rounded ("RoundUpSingle").
    RoundUnitValues = 157,
    ChooseTransport = 160,
    ChooseLoadUnload = 161,
    SectionName = 166,
    /// "Всего" is the sum of the rounded materials, machines and wages.
    TotalFromRoundedParts = 173,
    SingleMoneyDigits = 178,
    SingleNumberDigits = 179,
    InSummaryEstimate = 180,
    ChooseMachine = 198,
    SumUnusedMachines = 199,
    /// The column that is computed from the other components.
    ComputedColumn = 210,
    MaterialFactorInMaterialLine = 213,
    ShowOverheadAndProfit = 214,
    /// The job-kind option word.
    JobKindOptions = 219,
    FactorsOnResourceQuantity = 225,
    CountFactorLines = 227,
    MachLabourCost34 = 228,
    TotalWithIndirect = 233,
    /// The key of the calculator class.
    Calculator = 236,
    SpecialCalculation = 246,
    CreateRateExtraLines = 247,
    UnitCostIndexed = 257,
    MachinistSalaryByAverageGrade = 258,
    RoundEachIteration = 260,
    ExplainQuantity = 275,
    ResourceMethod = 285,
    TsnRounding = 286,
    IndirectRateDigits = 289,
    BaseIndirectRateDigits = 290,
    CommonLabourCost = 296,
    ExplainCostFormula = 297,
    /// A rate's direct total stays whole: the resources shown apart under it are not taken off.
    KeepDirectTotal = 311,
    NumberResourcesApart = 320,
    SkipUnprintedInNumbering = 373,
    /// The derived lists: by the defect statement, and by the work complexes.
    ByDefectList = 1000,
    ByWorkComplexes = 141414,
};
} // namespace Property

/// Properties of a host form, read through IHostForm::GetProperty.
namespace FormProperty {
enum : int
{
    BaseDate = 110,
    PriceDate = 150,
    /// A GUID: the master type the form is summed into.
    SummaryMaster = 180,
    /// Statement rows bring their coefficients and definers, unless IgnoreStatementFactors is set too.
    TakeStatementFactors = 189,
    IgnoreStatementFactors = 190,
    /// The form's two lists.
    FirstList = 206,
    SecondList = 270,
    IndexCatalogue = 218,
    PriceZone = 224,
    /// Which lines the materials list takes.
    MaterialsListMaterials = 231,
    MaterialsListMachines = 232,
    IndirectNormSetText2 = 269,
    /// The indirect norm set, a base year.
    IndirectNormSet = 271,
    IndirectNormSetText = 283,
    RateBase = 305,
    BasePriceBase = 306,
    CurrentPriceBase = 307,
    IndexBase = 308,
    IndirectCostBase = 309,
    IndexSelector = 322,
    /// GUIDs compared with the master's type: the defect-statement and the work-complex masters.
    DefectListMaster = 1000,
    WorkComplexMaster = 141414,
};
} // namespace FormProperty

/// Numbered fields of a host line (IFormLine::GetProperty). What 5 and up hold depends on the line kind.
namespace LineField {
enum : int
{
    /// The line's number or caption.
    Caption = 0,
    Code = 1,
    Name = 2,
    Unit = 3,
    /// The quantity of a rate; the note of some other lines.
    Quantity = 4,
    Note = 4,
    /// The owning rate's line id of a machine or labour resource line; -1 when unlinked.
    ParentRate = 100,
    /// The correction reason of an MTSN rate.
    CorrectionReason = 256,
};
} // namespace LineField

/// Keys of the values a line keeps besides its fields (IFormLine::GetAdditionalData): text values, and one
/// number value.
namespace LineItem {
inline constexpr GUID BaseCode = MakeGuid("7222E167-D971-43C0-80D9-2DC4DC05BD98");
inline constexpr GUID PackageCode = MakeGuid("C991FE48-09EC-4120-82F1-9A2622A97909");
inline constexpr GUID BaseName = MakeGuid("8DA7A3B2-D0C5-4E32-927B-3BCFE32F36EE");
/// The second text of the rate's reference record.
inline constexpr GUID DbText = MakeGuid("C5702F08-F934-41A5-A2A5-32657AC9078B");
/// Consulted when the normative base changes.
inline constexpr GUID ChangeText = MakeGuid("070BE631-6207-4878-AACE-D9E3DBA49248");
/// A number value.
inline constexpr GUID Flag = MakeGuid("9D7F1AA8-C14E-46B4-BFF2-D78B97450EF5");
/// Where the line stands in a building model.
inline constexpr GUID BimModelGuid = MakeGuid("232E45C6-61F1-4398-9B90-04813D421A6B");
inline constexpr GUID BimIfcGuid = MakeGuid("16783E91-CB78-4CFC-A9CF-E4561BA37031");
inline constexpr GUID BimBinding = MakeGuid("B9A86655-09F1-49AE-9064-24F77BBD007A");
} // namespace LineItem

/// Fields of a row of a statement form (work volumes, defects, materials).
namespace StatementField {
enum : int
{
    RowNumber = 0,
    Name = 100,
    /// A work-volume row's unit; the same field of a materials statement's line holds its section's text.
    Unit = 102,
    SectionText = 102,
    Quantity = 103,
    Code = 104,
    SectionName = 105,
    SectionLine = 107,
};
} // namespace StatementField

/// Codes of the change notices that go through IHostDocument::NotifyChange and come back through
/// CQVKMaster::HandleChangeNotice. Some are the host's own; the module only reacts to them.
namespace Notice {
enum : int
{
    /// Value: the form property id.
    FormPropertyChanged = 4,
    /// The host's; both rebuild the derived lists.
    FormChanged = 6,
    FormChangedEx = 7,
    /// Value: the property id; extra: the value from before the change.
    PropertyChanged = 8,
    /// Value: the new section.
    SectionChanged = 9,
    RateJobKindChanged = 10,
    /// The host's, about a line; for 12 the module renews the line's identity.
    LineAdded = 12,
    LineTouched = 13,
    /// The host's: a line's own data changed.
    HostLineChanged = 15,
    LineFactorsChanged = 16,
    /// The module's: a value of the line changed.
    LineChanged = 18,
    /// Value: the new job kind's id.
    IndexingJobKindChanged = 25,
    IndirectJobKindChanged = 37,
    /// Line coefficients were brought up to date from the work-volume list.
    StatementFactorsApplied = 38,
    HostLineChangedEx = 40,
    /// Value: the column (11).
    PrintFlagChanged = 43,
    /// A value of the master itself changed; value: which one.
    MasterValueChanged = 256,
};
} // namespace Notice

/// Bits of a line's state word (IFormLine::GetCalcFlags). A transport or loading line's bits tell where its
/// cost goes.
namespace LineFlag {
enum : uint32_t
{
    InTotal = 0x1,
    /// A rate with a direct cost but no wages, machines or materials.
    DirectCostOnly = 0x4,
    TransportToMaterials = 0x8,
    TransportToUnusedMaterials = 0x10,
    LoadToMaterials = 0x20,
    LoadToUnusedMaterials = 0x40,
    LoadingTotal = 0x80,
    UnloadingTotal = 0x100,
    TransportToUnusedMachines = 0x800,
    TransportToMachines = 0x1000,
    LoadToUnusedMachines = 0x2000,
    LoadToMachines = 0x4000,
    TransportTotal = 0x10000,
    LoadToSalary = 0x20000,
    /// A rate keeps its own correction coefficients (types 30 to 33) when its job kinds are applied again.
    OwnCorrections = 0x1000000,

    TransportKinds = TransportToMaterials | TransportToUnusedMaterials | TransportToUnusedMachines |
                     TransportToMachines | TransportTotal,
    LoadKinds = LoadToMaterials | LoadToUnusedMaterials | LoadingTotal | UnloadingTotal |
                LoadToUnusedMachines | LoadToMachines | LoadToSalary,

    /// The low half of the word, which a stored transport or loading line's word replaces.
    LowHalf = 0xFFFF,
    /// The whole word, which a stored rate's or resource line's word replaces.
    AllBits = 0xFFFFFFFF,
};
} // namespace LineFlag

/// Bits of the document's flag word (IHostDocument::GetCalcCode).
namespace DocumentFlag {
enum : int
{
    /// The base coefficients are loaded, and pasted lines keep their third job-kind list; price-index rates
    /// write their notes only with it where their compatibility word asks for it.
    BaseFactors = 0x1,
    /// Job kinds are chosen with technical-part coefficients.
    TechPartFactors = 0x2,
    /// Indirect-cost rates are written as percentages rather than as fractions.
    PercentIndirectRates = 0x20,
    /// Rate notes show the base name (with BaseFactors).
    BaseNameNotes = 0x40,
    /// The job-kind totals list no rate numbers.
    NoJobKindNumbers = 0x80,
    /// The job-kind totals list their rate numbers as ranges ("1-3, 5").
    JobKindNumberRanges = 0x100,
    /// The word that a master without a document assumes.
    Default = 0x21F,
    /// The word taken without a document by the operations that then use no flag at all.
    None = 0,
};
} // namespace DocumentFlag

/// Options of a host document, read through IHostDocument::GetDocumentOption.
namespace DocumentOption {
enum : int
{
    /// The positions of a cost table are numbered on from those of the cost table before it on its form.
    ContinuedNumbering = 135,
};
} // namespace DocumentOption

/// Bits of IHostDocument::GetReferenceAccess.
namespace DocumentAccess {
enum : int
{
    /// The coefficient list editor may offer the reference database's coefficients of a line's rate.
    FactorLookup = 0x1,
};
} // namespace DocumentAccess

/// Modes of a new line, passed through CQVKMaster::CreateLine to IHostSite::AddLine. The values are the
/// host's; the module relies only on NoInit.
namespace CreateMode {
enum : int
{
    /// The site does not have the master prepare the line with InitNewLine: the caller fills it.
    NoInit = 0x2,
    /// Added to the mode of a line that a load makes with a copy context: Prepared becomes 1, Filled
    /// becomes FromRecord.
    WithCopyContext = 0x1,

    /// A line that the master prepares before its maker fills it from what it read: a load's totals,
    /// additional sums and resource lines, and the lines of a transfer.
    Prepared = 0,
    /// A line the user asked for; the master prepares it.
    Interactive = 1,
    /// A line the module fills itself.
    Filled = 2,
    /// A line built from a record, or pasted with a copy context.
    FromRecord = 3,
    /// A line of an automatic-creation request, or of a building model's import.
    AutoCreate = 8,
    /// A rate or additional sum of a transfer file, which the master prepares as the host places it.
    ImportPrepared = 9,
    /// Any other line of a transfer file, which the import fills itself.
    ImportFilled = 11,
    /// A line read back from the document.
    Loaded = 50,
};
} // namespace CreateMode
