#pragma once

// Reaching host objects from the master and its lines. Null objects and missing interfaces give null, 0,
// an empty text or the default; only NewLine and GetDocumentMasterOrThrow throw.

#include "common/text.h"
#include "host/host_document.h"
#include "host/host_line.h"
#include "host/line_records.h"
#include "host/master_protocol.h"

#include <string>

struct IXMLDOMElement;

/// A master of this module makes the lines that the module asks of it itself, not through the host's
/// `CreateLine`, which answers with a failure: inside the module a line that could not be made is a broken
/// precondition, which a load counts as a line lost.
class CLineMaker
{
public:
    /// A new host line of that type handed to the site; null when the site refused it. Throws Exception for a
    /// type that the master does not know, a line object that the host did not make, and a missing site.
    virtual ComPtr<IFormLine> MakeNewLine(int32_t anchor, const LINE_TYPE_KEY& key, int32_t mode) = 0;

protected:
    ~CLineMaker() = default;
};

/// A new host line of that type, made by the master and handed to its site; null for a null master and when
/// the site refused the line. Throws as `CLineMaker::MakeNewLine` does.
ComPtr<IFormLine> NewLine(CLineMaker* master, int anchor, const LINE_TYPE_KEY& key, int mode);

/// The line's type key; all zero for a null line or one that does not answer.
LINE_TYPE_KEY LineKeyOf(IFormLine* line);
/// The line-type id of a line; 0 for null.
int GetLineType(IFormLine* line);
/// The variant of a line's type; 0 for null, and for a line that cannot tell its type.
int GetLineIndex(IFormLine* line);

ComPtr<IExpenseLineData> QueryExpenseLine(IUnknown* object);
ComPtr<ICalcContextReceiver> QueryCalcContextReceiver(IUnknown* object);
/// The coefficient list of a line; null for null or an object without one.
ComPtr<ICoefficient> QueryCoefficientList(IUnknown* object);

ComPtr<IHostDocument> GetSiteDocument(IHostSite* site);

/// What a change notice is about.
ComPtr<CQVKMaster> GetNoticeMaster(IChangeNotice* notice);
ComPtr<IFormLine> GetNoticeLine(IChangeNotice* notice);
ComPtr<IUnknown> GetNoticeValue(IChangeNotice* notice);

/// The master of the document's item at `index`. Throws Exception when there is none.
ComPtr<IUnknown> GetDocumentMasterOrThrow(IHostDocument* document, int index);

/// The name of the object that a site is linked to; empty when there is none.
std::string GetLinkedObjectName(IUnknown* object);

/// Whether the attribute says exactly "Да"; the default when it is missing or no text.
bool GetXmlAttributeBool(IXMLDOMElement* element, const wchar_t* name, bool fallback);

/// Marks a machine or material of a rate as belonging to the document's base price base or not, by the base
/// code `baseCode` it came from: an unused mark becomes "unused in the base" when the code is that of form
/// property 306, and back when it is not. True exactly when the mark changed. Masters of the variants that
/// keep their own marks, and resources that a database marked, are left alone.
bool CheckFactorApplicability(IHostForm* form, CQVKMaster* master, EXP_MACHINE2* machine,
                              const wchar_t* baseCode);
bool CheckFactorApplicability(IHostForm* form, CQVKMaster* master, EXPENSE_MATERIAL* material,
                              const wchar_t* baseCode);

/// Whether the master is one of the two variants that price their resources in a base change by rules of
/// their own (it answers one of their interfaces).
bool IsSelfPricingVariant(CQVKMaster* master);

/// The names of the line's coefficients, joined by "; ".
std::string FormatLineFactorsText(IUnknown* line);

/// Replaces the target's coefficients with the source's: all, or all but the base kinds of overhead and
/// profit and of their corrections. False when a list is missing; a record that cannot be read is skipped.
bool CopyLineFactors(ICoefficient* source, ICoefficient* target, bool all);
