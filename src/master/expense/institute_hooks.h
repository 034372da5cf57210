#pragma once

// Which "ProjectInstitutes" texts each line kind keeps: the line writer asks a getter for every key, the
// line reader hands every stored entry to a setter. The expense master keeps none.

#include <cstdint>
#include <string>

struct IFormLine;

class CInstituteHooks
{
public:
    // Getters: true when the entry of `key` is kept, its text then in `text`.
    virtual bool CanStoreExpenseInstitute(int32_t, int32_t, std::string&) { return false; }
    virtual bool CanStoreMaterialInstitute(int32_t, int32_t, std::string&) { return false; }
    virtual bool CanStoreMachineInstitute(int32_t, int32_t, std::string&) { return false; }
    virtual bool CanStoreLoadUnloadInstitute(int32_t, int32_t, std::string&) { return false; }
    virtual bool CanStoreTransportInstitute(int32_t, int32_t, std::string&) { return false; }
    virtual bool CanStoreResourceInstitute(int32_t, int32_t, std::string&) { return false; }

    // Setters: true when the text was taken.
    virtual bool SetExpenseInstitute(int32_t, int32_t, std::string) { return false; }
    virtual bool SetMaterialInstitute(int32_t, int32_t, std::string) { return false; }
    virtual bool SetMachineInstitute(int32_t, int32_t, std::string) { return false; }
    virtual bool SetLoadUnloadInstitute(int32_t, int32_t, std::string) { return false; }
    virtual bool SetTransportInstitute(int32_t, int32_t, std::string) { return false; }
    virtual bool SetResourceInstitute(int32_t, int32_t, std::string) { return false; }
    virtual bool RoundInstituteValue(int32_t, int32_t, std::string) { return false; }

    // Three further pairs, getter and setter in turn, that nothing calls.
    virtual bool Reserved781(int32_t, int32_t, std::string&) { return false; }
    virtual bool Reserved782(int32_t, int32_t, std::string) { return false; }
    virtual bool Reserved783(int32_t, int32_t, std::string&) { return false; }
    virtual bool Reserved784(int32_t, int32_t, std::string) { return false; }
    virtual bool Reserved785(int32_t, int32_t, std::string&) { return false; }
    virtual bool Reserved786(int32_t, int32_t, std::string) { return false; }

    /// The text of a line's field: with index -1 its value as a whole, else its second text. False, with
    /// `text` unchanged, when the line, the field's value or its text is missing.
    virtual bool GetJobKindFieldText(int32_t field, int32_t lineId, int32_t index, std::string& text);
    /// Writes a line's field from a text: with index -1 its value as a whole, else its second text. True
    /// when the line exists.
    virtual bool SetLineFieldText(int32_t field, int32_t lineId, int32_t index, const std::string& text);

    /// Handed each stored institute text of a rate by the rate reader, with the PI mode, digit count and
    /// COMPATIBLE_40 value of the master that wrote it; true when it changed the rate. The expense master
    /// takes none.
    virtual bool ApplySourceInstituteText(IFormLine*, int32_t, std::string, int32_t, int32_t, int32_t)
    {
        return false;
    }

    /// Run by the line readers for every loaded entry; the answer is not used.
    virtual bool OnInstituteEntryLoaded(IFormLine*, int32_t, const std::string&, int32_t, int32_t, uint32_t)
    {
        return false;
    }

protected:
    CInstituteHooks() = default;
    ~CInstituteHooks() = default;
};
