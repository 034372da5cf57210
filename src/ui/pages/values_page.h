#pragma once

#include "common/property_page.h"

#include <string>
#include <vector>

/// One row of a values page.
struct ShownValue
{
    std::string name;
    std::string value;
    /// The value as a record holds it, where it comes from one: the list shows this, so that a character that
    /// the code page lacks shows as it is and not as the '?' of `value`. Empty for values of the page's own.
    std::wstring wideValue;
};

/// A row whose value is the text `text` of a record.
ShownValue RecordTextRow(std::string name, std::wstring_view text);

/// Fills an empty list view in report mode with the rows: a column of names and one of values.
void ShowValues(CWindowRef list, const std::vector<ShownValue>& values);

/// A page that shows the main values of its line or of its master, read-only, as a list of names and values.
/// A derived page gives the rows; they are read when the page's window is made.
class CValuesPage : public CDlgPropBaseTamsorel
{
public:
    CValuesPage(std::string title, CCategoryIdentifier category);

protected:
    virtual std::vector<ShownValue> Values() const = 0;

    bool OnInitDialog() override;
};
