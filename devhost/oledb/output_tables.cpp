#include "devhost/oledb/output_tables.h"

#include <utility>
#include <vector>

namespace devhost {

namespace {

/// Characters of a text column.
constexpr DBLENGTH kText = 300;

constexpr DBTYPE I4 = DBTYPE_I4;
constexpr DBTYPE R8 = DBTYPE_R8;
constexpr DBTYPE Text = DBTYPE_WSTR;

using Columns = std::vector<std::pair<const wchar_t*, DBTYPE>>;

const std::pair<const wchar_t*, Columns> kTables[] = {
    {L"Expense",
     {{L"FormID", I4},
      {L"SectionNumber", I4},
      {L"N", I4},
      {L"ExpCode", Text},
      {L"ExpName", Text},
      {L"Quantity", R8},
      {L"Unit", Text},
      {L"DirectCost", R8},
      {L"Salary", R8},
      {L"Machines", R8},
      {L"MachSalary", R8},
      {L"Total_DirectCost", R8},
      {L"Total_Salary", R8},
      {L"Total_Machines", R8},
      {L"Total_MachSalary", R8},
      {L"LabourCosts", R8},
      {L"MachLabourCost", R8},
      {L"Total_LabourCosts", R8},
      {L"Total_MachLabourCost", R8},
      {L"CoeffID", I4}}},
    {L"Coeff",
     {{L"CoeffID", I4},
      {L"DirectCostTotal", R8},
      {L"SalaryTotal", R8},
      {L"MachinesTotal", R8},
      {L"MachSalaryTotal", R8},
      {L"LabourCostTotal", R8},
      {L"MachLabourCostTotal", R8}}},
    {L"Materials",
     {{L"FormID", I4},
      {L"Number", I4},
      {L"N", I4},
      {L"Code", Text},
      {L"Rate", R8},
      {L"Price", I4},
      {L"Used", I4}}},
    {L"ExtMaterials",
     {{L"FormID", I4},
      {L"Number", I4},
      {L"N", I4},
      {L"Code", Text},
      {L"Quantity", R8},
      {L"Price", R8},
      {L"Used", I4}}},
    {L"Labour",
     {{L"FormID", I4},
      {L"Number", I4},
      {L"N", I4},
      {L"Code", Text},
      {L"Rate", R8},
      {L"Price", R8},
      {L"AverageGrade", R8}}},
    {L"Machines",
     {{L"FormID", I4}, {L"Number", I4}, {L"N", I4}, {L"Code", Text}, {L"Rate", R8}, {L"Price", R8}}},
};

constexpr wchar_t kResources[] = L"ResourseDesc";

} // namespace

void AddOutputTables(OleDbDatabase& database)
{
    for (const auto& [name, columns] : kTables) {
        OleDbTable table{name, {}, {}};
        for (const auto& [column, type] : columns)
            table.columns.push_back({column, type, type == Text ? kText : 0});
        database.AddTable(std::move(table));
    }
    OleDbTable resources{
        kResources, {{L"Code", Text, kText}, {L"Description", Text, kText}, {L"Unit", Text, kText}}, {}};
    resources.uniqueColumn = 0;
    database.AddTable(std::move(resources));
}

void ClearOutputTables(OleDbDatabase& database)
{
    for (const auto& [name, columns] : kTables)
        database.Find(name)->rows.clear();
    database.Find(kResources)->rows.clear();
}

} // namespace devhost
