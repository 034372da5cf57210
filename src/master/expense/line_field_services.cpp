#include "master/expense/line_field_services.h"

#include "common/text.h"

bool TextDiffersFromAnsi(const std::wstring& wide, const std::string& narrow)
{
    return ToAnsi(wide) != narrow;
}
