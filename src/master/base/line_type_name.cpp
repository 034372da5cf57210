#include "master/base/line_type_name.h"

#include "common/text.h"
#include "platform/com_error.h"

#include <cwchar>

std::string GetLineTypeName(CQVKMaster& master, IFormLine* line)
{
    if (!line)
        return {};
    LINE_TYPE_KEY key{};
    line->GetLineType(&key);
    LINE_TYPE_RECORD record{};
    ThrowIfFailed(master.GetLineTypeInfo(key.iTypeID, key.iSubID, key.iKey, &record, nullptr));
    // A table's name need not end within its field.
    return ToAnsi(std::wstring_view(record.wcName, wcsnlen(record.wcName, std::size(record.wcName))));
}
