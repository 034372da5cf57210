#pragma once

// The expense master with quiet writes: values that the master writes into its own lines while the
// re-entry counter is raised do not make it synchronise those lines again when the host reports them.

#include "master/expense/expense_master.h"

#include <string>

class CExpenseMasterEx : public CExpenseMaster
{
public:
    explicit CExpenseMasterEx(const char* objectName) : CExpenseMaster(objectName) {}

    /// Does nothing while a quiet write runs.
    void STDMETHODCALLTYPE SyncLine(IFormLine* line, int32_t notice) override;

    /// Hands the field of the line a digit count, without the host's notice bringing the line back;
    /// answers the count. Nothing for a null line or a field without a format.
    virtual int32_t SetLineFieldValueQuiet(IFormLine* line, int32_t field, int32_t digits);
    /// The same, with the notice.
    virtual int32_t SetLineFieldValue(IFormLine* line, int32_t field, int32_t digits);
    bool SetLineDoubleQuiet(IFormLine* line, int32_t property, double value);
    bool SetLineTextQuiet(IFormLine* line, int32_t field, const wchar_t* text);

    bool IsWritingQuietly() const { return m_quietWrites > 0; }

private:
    friend class CQuietWrite;
    int32_t m_quietWrites = 0;
};

/// Raises the master's re-entry counter for its scope, also when the write throws.
class CQuietWrite
{
public:
    explicit CQuietWrite(CExpenseMasterEx& master) : m_master(master) { ++m_master.m_quietWrites; }
    ~CQuietWrite() { --m_master.m_quietWrites; }
    CQuietWrite(const CQuietWrite&) = delete;
    CQuietWrite& operator=(const CQuietWrite&) = delete;

private:
    CExpenseMasterEx& m_master;
};
