#pragma once

#include "platform/com_ptr.h"

// The per-kind writers and readers of a line's sub-storage, which a master class may replace for its own
// kinds. A writer takes (line sub-storage, line, filter or null) and answers true when it wrote; a reader
// takes (line sub-storage, insert position, the line's stored number or null, identity registry or null)
// and answers the id of the line it made, or -1. Which kind has which pair, and under which stored type
// code, is the row of the kind in the master's table of line kinds.

#include <objidl.h>

#include "host/expense_master.h"

#include <cstdint>
#include <functional>
#include <string>

struct IFormLine;
struct _EXTENDED_DATA;
class CExpenseMaster;
struct ICopyContext;
struct IJobKindData;
struct LabourCost;

/// What may stand between a rate and its stored form: it may hand a record to store in place of the line's
/// own, and file hidden resources with the rate before the rate is written. No master of the module has one.
class CLineDataFilter
{
public:
    /// First, with the line's record, the index catalogue text of the form and the line's base code.
    virtual void Prepare(CExpenseMaster& master, const _EXTENDED_DATA* record, const std::string& indexText,
                         const std::string& baseCode) = 0;
    /// The record to store; null stores none.
    virtual const _EXTENDED_DATA* Record() = 0;
    /// Once the record and its resources are written.
    virtual void ReleaseRecord() = 0;
    virtual void AttachHiddenResources(IFormLine* line, HiddenResourceMap& map) = 0;

protected:
    ~CLineDataFilter() = default;
};

template <class T>
struct CountedArray;

class CLineStorageHooks
{
public:
    /// "AssignedData": the objects attached to the line, each under its key with its class and its own
    /// data. Loading first removes what the line has; an object that cannot be made ends the stream, for
    /// its data cannot be skipped. E_INVALIDARG for a null argument, else the failure as an HRESULT.
    virtual HRESULT SaveLineAdditionalData(IFormLine* line, IStream* stream);
    virtual HRESULT LoadLineAdditionalData(IFormLine* line, IStream* stream);
    /// The target gets the source's objects themselves, under the same keys.
    virtual HRESULT CopyLineAdditionalData(IFormLine* source, IFormLine* target);

    /// The job-kind data stream ("LineWorkType", "MasterWorkType") of a job-kind object. S_OK, E_INVALIDARG
    /// for a null argument, or the failure of the stream.
    virtual HRESULT SaveJobKindData(IStream* stream, IJobKindData* data);
    virtual HRESULT LoadJobKindData(IStream* stream, IJobKindData* data);

    /// The rate's record with its labour, machines and materials, and everything else it keeps. `filter` is
    /// a CLineDataFilter or null.
    virtual bool SaveExpenseLine(IStorage* storage, IFormLine* line, void* filter);
    /// The filter that the document save hands the rate writer; none.
    virtual CLineDataFilter* GetLineDataFilter() { return nullptr; }
    virtual int32_t LoadExpenseLine(IStorage* storage, int32_t position, int32_t* number, ICopyContext* copy);

    /// Told of every labour record that a rate brings back, inside the rate's record; nothing here.
    virtual void OnLabourRecordLoaded(LabourCost*) {}

    /// "SE" (with the indexation job kind for an additional sum; with definer, coefficients and variant for
    /// a factor line), read whole into the line's record with no resources.
    virtual bool SaveAdditionalSumLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadAdditionalSumLine(IStorage* storage, int32_t position, int32_t* number,
                                          ICopyContext* copy);
    virtual bool SaveFactorLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadFactorLine(IStorage* storage, int32_t position, int32_t* number, ICopyContext* copy);

    /// "Resource" or "ResourceBack": the line's record as it holds it and its whole flags word.
    virtual bool SaveResourceLine(IStorage* storage, IFormLine* line, void* filter);
    virtual bool SaveResourceBackLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadResourceLine(IStorage* storage, int32_t position, int32_t* number,
                                     ICopyContext* copy);
    virtual int32_t LoadResourceBackLine(IStorage* storage, int32_t position, int32_t* number,
                                         ICopyContext* copy);

    /// The same for a resource line that arrives without its rate: no institute texts, and no rate.
    virtual int32_t LoadResourceLineNoInstitutes(IStorage* storage, int32_t position, int32_t* number,
                                                 ICopyContext* copy);
    virtual int32_t LoadResourceBackLineNoInstitutes(IStorage* storage, int32_t position, int32_t* number,
                                                     ICopyContext* copy);

    /// Stand-alone material and machine lines: extra data, definer, record, institute texts.
    virtual bool SaveUnaccountedMaterialLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadUnaccountedMaterialLine(IStorage* storage, int32_t position, int32_t* number,
                                                ICopyContext* copy);
    virtual bool SaveUnaccountedMachineLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadUnaccountedMachineLine(IStorage* storage, int32_t position, int32_t* number,
                                               ICopyContext* copy);

    /// Transport and loading lines: record with flags, definer, institute texts. The loading line is made
    /// only when its record is there.
    virtual bool SaveTransportLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadTransportLine(IStorage* storage, int32_t position, int32_t* number,
                                      ICopyContext* copy);
    virtual bool SaveLoadUnloadLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadLoadUnloadLine(IStorage* storage, int32_t position, int32_t* number,
                                       ICopyContext* copy);

    /// "Total", "SubTotal" (with "SubTotalIndex", the variant) and "BackTotal": the line's TOTAL_BLOCK.
    virtual bool SaveTotalLine(IStorage* storage, IFormLine* line, void* filter);
    virtual bool SaveSubTotalLine(IStorage* storage, IFormLine* line, void* filter);
    virtual bool SaveBackTotalLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadTotalLine(IStorage* storage, int32_t position, int32_t* number, ICopyContext* copy);
    virtual int32_t LoadSubTotalLine(IStorage* storage, int32_t position, int32_t* number,
                                     ICopyContext* copy);
    virtual int32_t LoadBackTotalLine(IStorage* storage, int32_t position, int32_t* number,
                                      ICopyContext* copy);

    /// "SectionName": the ANSI text of the line's caption. The reader makes no line and answers -1; a
    /// name that one of the form's sections has makes it the master's section.
    virtual bool SaveSectionNameLine(IStorage* storage, IFormLine* line, void* filter);
    virtual int32_t LoadSectionNameLine(IStorage* storage, int32_t position, int32_t* number,
                                        ICopyContext* copy);

    /// Machine and labour resource lines come back with their rate: their writers write nothing and answer
    /// true. (The reader of a machine resource line is the transfer's LoadKindHook745.)
    virtual bool SaveKindHook764(IStorage*, IFormLine*, void*) { return true; }
    virtual bool Reserved765(IStorage*, IFormLine*, void*) { return true; }
    virtual bool Reserved766(IStorage*, IFormLine*, void*) { return true; }

    /// The named values that a master class keeps beside "MasterData" in the document storage; the expense
    /// master keeps none and answers true. False for a null storage or a value that could not be written.
    /// IExpMasterExchangeData: the listed lines into a transfer storage, and one stored line read back at a
    /// position (null: none read). Both throw on failure (exchange_data.cpp).
    virtual void SaveExchangeLines(const CountedArray<int>& ids, IStorage* storage);
    virtual ComPtr<IFormLine> ReadExchangeLine(int32_t storedId, int32_t position, IStorage* storage);

    virtual bool SaveDocumentValues(IStorage* storage) { return storage != nullptr; }
    /// Each value only when it is there; false for a null storage.
    virtual bool LoadDocumentValues(IStorage* storage) { return storage != nullptr; }
    /// The machinists' wages of the document storage, which a master class with the price-index layer
    /// reads; the expense master reads none.
    virtual void LoadDocumentMachineAux(IStorage*) {}
    /// Runs the reading of the stored lines; a master class wraps it in its own scopes.
    virtual void RunLineLoad(const std::function<void()>& readLines) { readLines(); }

    /// Captures the source's display attributes and applies them to the target, when they fit.
    virtual void CopyLineDesign(IFormLine* source, IFormLine* target);

protected:
    CLineStorageHooks() = default;
    ~CLineStorageHooks() = default;
};
