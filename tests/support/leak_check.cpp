#include "tests/support/leak_check.h"

#include "platform/com_object.h"
#include "devhost/module_dll.h"
#include "tests/support/task_memory_watch.h"

#include <gtest/gtest.h>

namespace {

bool g_waived = false;

bool IsModuleLocked()
{
    return GetModuleHandleW(devhost::ModuleDll::kFileName) && devhost::ModuleDll().CanUnloadNow() != S_OK;
}

class LeakCheck : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        g_waived = false;
        m_memory = TaskMemoryWatch();
        m_objects = ModuleLockCount();
        m_moduleWasLocked = IsModuleLocked();
    }

    void OnTestEnd(const testing::TestInfo& test) override
    {
        SetErrorInfo(0, nullptr);
        // A test that stopped half way has other things to say.
        if (g_waived || test.result()->Failed())
            return;
        if (const size_t blocks = m_memory.LiveBlocks())
            ADD_FAILURE() << "Leaked " << blocks << " block(s) of task memory:\n"
                          << m_memory.DescribeLiveBlocks();
        if (ModuleLockCount() > m_objects)
            ADD_FAILURE() << "Leaked " << ModuleLockCount() - m_objects
                          << " COM object(s) of the test program";
        if (!m_moduleWasLocked && IsModuleLocked())
            ADD_FAILURE() << "An object of " << devhost::ModuleDll::kFileName
                          << " is still alive, or the module is locked";
    }

    TaskMemoryWatch m_memory;
    long m_objects = 0;
    bool m_moduleWasLocked = false;
};

} // namespace

void InstallLeakCheck()
{
    testing::UnitTest::GetInstance()->listeners().Append(new LeakCheck);
}

void AllowLeaksInThisTest()
{
    g_waived = true;
}
