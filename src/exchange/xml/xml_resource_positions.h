#pragma once

// The positions of stand-alone material, machine, transport, loading and unloading lines: one family,
// described by one table, written and read by one pair of operations. A line's identity travels as the
// sync id of the exchange context. Results as for the other positions.

#include <msxml2.h>

#include "common/text.h"

class CExpenseMaster;
struct EXPENSE_MATERIAL;
struct IFormLine;
struct ISyncIdMap;

/// The five kinds, in the order of the document's type table.
enum class ResourcePositionKind
{
    Material,
    Machine,
    Transport,
    Lading,
    Unloading,
};

/// The status keyword of a material; returnable materials say their kind by `iOldDBID`.
const wchar_t* MaterialKeyword(const EXPENSE_MATERIAL& material);
/// Sets the status (and the kind of a returnable material) of a keyword; another keyword changes nothing.
void ReadMaterialKeyword(WideView keyword, EXPENSE_MATERIAL& material);

HRESULT ExportResourcePosition(ResourcePositionKind kind, CExpenseMaster& master, IFormLine* line,
                               IXMLDOMElement* position, IXMLDOMDocument* document, ISyncIdMap* context);
/// E_FAIL when the position has its element but the line cannot keep the record.
HRESULT ImportResourcePosition(ResourcePositionKind kind, CExpenseMaster& master, IFormLine* line,
                               IXMLDOMElement* position, ISyncIdMap* context);

/// The operations of one kind, as the document's type table takes them.
template <ResourcePositionKind Kind>
HRESULT ExportPositionOf(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                         IXMLDOMDocument* document, ISyncIdMap* context)
{
    return ExportResourcePosition(Kind, master, line, position, document, context);
}

template <ResourcePositionKind Kind>
HRESULT ImportPositionOf(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                         ISyncIdMap* context)
{
    return ImportResourcePosition(Kind, master, line, position, context);
}

// The entries of the document's type table.
constexpr auto ExportMaterialPosition = ExportPositionOf<ResourcePositionKind::Material>;
constexpr auto ExportMachinePosition = ExportPositionOf<ResourcePositionKind::Machine>;
constexpr auto ExportTransportPosition = ExportPositionOf<ResourcePositionKind::Transport>;
constexpr auto ExportLadingPosition = ExportPositionOf<ResourcePositionKind::Lading>;
constexpr auto ExportUnloadingPosition = ExportPositionOf<ResourcePositionKind::Unloading>;
constexpr auto ImportMaterialPosition = ImportPositionOf<ResourcePositionKind::Material>;
constexpr auto ImportMachinePosition = ImportPositionOf<ResourcePositionKind::Machine>;
constexpr auto ImportTransportPosition = ImportPositionOf<ResourcePositionKind::Transport>;
constexpr auto ImportLadingPosition = ImportPositionOf<ResourcePositionKind::Lading>;
constexpr auto ImportUnloadingPosition = ImportPositionOf<ResourcePositionKind::Unloading>;
