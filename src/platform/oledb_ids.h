#pragma once

// The OLE DB interfaces, classes and property sets that the module speaks. The toolchain declares the
// interfaces without __uuidof, and some identifiers not at all.

#include "platform/guid.h"

#include <oledb.h>
#include <oledberr.h>
#include <msdadc.h>
#include <msdasc.h>
#include <transact.h>

/// Makes __uuidof(Interface) work for an interface whose IID_<Interface> the system library defines.
#define DECLARE_SYSTEM_UUIDOF(Interface)                                                                     \
    template <>                                                                                              \
    constexpr const GUID& __mingw_uuidof<Interface>()                                                        \
    {                                                                                                        \
        return IID_##Interface;                                                                              \
    }                                                                                                        \
    template <>                                                                                              \
    constexpr const GUID& __mingw_uuidof<Interface*>()                                                       \
    {                                                                                                        \
        return IID_##Interface;                                                                              \
    }

DECLARE_SYSTEM_UUIDOF(IAccessor)
DECLARE_SYSTEM_UUIDOF(IColumnsInfo)
DECLARE_SYSTEM_UUIDOF(ICommand)
DECLARE_SYSTEM_UUIDOF(ICommandProperties)
DECLARE_SYSTEM_UUIDOF(ICommandText)
DECLARE_SYSTEM_UUIDOF(IConvertType)
DECLARE_SYSTEM_UUIDOF(IDataInitialize)
DECLARE_SYSTEM_UUIDOF(IDBCreateCommand)
DECLARE_SYSTEM_UUIDOF(IDBCreateSession)
DECLARE_SYSTEM_UUIDOF(IDBInitialize)
DECLARE_SYSTEM_UUIDOF(IDBProperties)
DECLARE_SYSTEM_UUIDOF(IGetDataSource)
DECLARE_SYSTEM_UUIDOF(IOpenRowset)
DECLARE_SYSTEM_UUIDOF(IRowset)
DECLARE_SYSTEM_UUIDOF(IRowsetChange)
DECLARE_SYSTEM_UUIDOF(IRowsetNotify)
DECLARE_SYSTEM_UUIDOF(ISessionProperties)
DECLARE_SYSTEM_UUIDOF(ITransaction)
DECLARE_SYSTEM_UUIDOF(ITransactionLocal)

namespace oledb {

/// IDataConvert, which the system library lacks.
inline constexpr IID kDataConvertId = MakeGuid("0C733A8D-2A1C-11CE-ADE5-00AA0044773D");

/// The service components, which open a data source from an initialisation string.
inline constexpr CLSID kServiceComponents = MakeGuid("2206CDB0-19C1-11D1-89E0-00C04FD7A829");
/// The data-conversion library (IDataConvert).
inline constexpr CLSID kConversionLibrary = MakeGuid("C8B522D1-5CF3-11CE-ADE5-00AA0044773D");
/// The provider's own dialect of command texts.
inline constexpr GUID kDefaultDialect = MakeGuid("C8B521FB-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID kRowsetProperties = MakeGuid("C8B522BE-5CF3-11CE-ADE5-00AA0044773D");
inline constexpr GUID kInitProperties = MakeGuid("C8B522BC-5CF3-11CE-ADE5-00AA0044773D");

} // namespace oledb

template <>
constexpr const GUID& __mingw_uuidof<IDataConvert>()
{
    return oledb::kDataConvertId;
}
template <>
constexpr const GUID& __mingw_uuidof<IDataConvert*>()
{
    return oledb::kDataConvertId;
}
