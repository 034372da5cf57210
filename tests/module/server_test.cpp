#include "devhost/module_dll.h"
#include "devhost/storage/bytes.h"
#include "devhost/storage/memory_storage.h"
#include "host/host_line.h"
#include "host/master_protocol.h"
#include "host/module_class.h"
#include "platform/archive_exception.h"
#include "platform/com_object.h"
#include "tests/module/module_test.h"
#include "tests/support/call_stack.h"

#include <gmock/gmock.h>

namespace {

using devhost::ModuleDll;

TEST(ServerTest, ExportsExactlyTheFiveEntryPointsUndecorated)
{
    const auto* image = reinterpret_cast<const char*>(ModuleDll().Handle());
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
        image + headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress);
    std::vector<std::string> names;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.push_back(image + reinterpret_cast<const DWORD*>(image + exports->AddressOfNames)[i]);

    EXPECT_THAT(names, testing::ElementsAre("DllCanUnloadNow", "DllGetClassObject", "DllInstall",
                                            "DllRegisterServer", "DllUnregisterServer"));
}

TEST(ServerTest, CarriesItsVersion)
{
    const std::wstring path = PathOf(ModuleDll().Handle());
    std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, info.size(), info.data()));
    void* value = nullptr;
    UINT size = 0;

    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &size));
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x0004'0001u);
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionLS, 0x0006'0015u);
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\041904b0\\FileDescription", &value, &size));
    EXPECT_STREQ(static_cast<wchar_t*>(value), L"Расчет таблицы затрат УНЦС");
}

TEST(ServerTest, HandsOutOneFactoryAndOnlyForItsClass)
{
    const ModuleDll dll;
    void* result = &result;

    EXPECT_EQ(dll.GetClassObject(CLSID_ExpenseTabrelon, IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(dll.GetClassObject(GUID_NULL, IID_IClassFactory, &result), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(dll.GetClassObject(CLSID_ExpenseTabrelon, IID_IStream, &result), E_NOINTERFACE);
    EXPECT_EQ(dll.Factory(), dll.Factory());
}

TEST(ServerTest, AFactoryKeepsTheModuleLoadedOnlyWhileLocked)
{
    const ModuleDll dll;
    const ComPtr<IClassFactory> factory = dll.Factory();
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);

    factory->LockServer(TRUE);
    EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);
}

TEST(ServerTest, AMasterAnswersALineItCannotMakeWithAFailure)
{
    const ModuleDll dll;
    ComPtr<CQVKMaster> master;
    ASSERT_EQ(dll.Factory()->CreateInstance(nullptr, __uuidof(CQVKMaster), master.PutVoid()), S_OK);
    ComPtr<IFormLine> line;
    // A type that the master does not know, and one that it knows while it has no site to take the line.
    EXPECT_EQ(master->CreateLine(-1, 999, 0, 0, 0, line.Put()), E_FAIL);
    EXPECT_EQ(master->CreateLineByName(-1, GUID{}, 0, line.Put()), E_FAIL);
    EXPECT_EQ(master->CreateLine(-1, 4902, 0, 0, 0, line.Put()), E_FAIL);
    EXPECT_EQ(line, nullptr);
}

// The module carries its own C++ run time, while this program, as any program of the same compiler, has
// loaded the shared one: the failures that the module answers itself, as in the test above, and those that
// it raises run through the shared unwinder here.
TEST(ServerTest, AFailureThatAPlainOperationRaisesReachesAHostOfTheSameCompiler)
{
    ASSERT_TRUE(GetModuleHandleW(L"libgcc_s_dw2-1.dll") || GetModuleHandleW(L"libgcc_s_seh-1.dll"));
    const ModuleDll dll;
    ComPtr<CQVKMaster> master;
    ASSERT_EQ(dll.Factory()->CreateInstance(nullptr, __uuidof(CQVKMaster), master.PutVoid()), S_OK);
    const devhost::MemoryStorage newerDocument;
    newerDocument.Put(L"VERSION", devhost::BytesOf(uint32_t{0x4000002}));

    try {
        master->Load(newerDocument.Get(), nullptr);
        ADD_FAILURE() << "the newer document was read";
    } catch (const CArchiveException& refusal) {
        EXPECT_EQ(refusal.m_cause, CArchiveException::badSchema);
    }
}

TEST(ServerTest, ShipsStrippedWithItsFunctionsNamedFromTheDebugFileBesideIt)
{
    const HMODULE module = ModuleDll().Handle();
    const auto* image = reinterpret_cast<const char*>(module);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
    EXPECT_EQ(headers->FileHeader.NumberOfSymbols, 0u);
    // A return address, as a call stack holds, lies past the start of its function.
    void* const withinEntryPoint = reinterpret_cast<char*>(GetProcAddress(module, "DllCanUnloadNow")) + 1;

    EXPECT_THAT(
        DescribeCallStack(std::span(&withinEntryPoint, 1)),
        testing::AllOf(testing::StartsWith("    Corvant.dll: "), testing::HasSubstr("DllCanUnloadNow")));
}

class CreationTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_dll.RegisterServer(), S_OK); }
    void TearDown() override { EXPECT_EQ(m_dll.UnregisterServer(), S_OK); }

    static HRESULT Create(IUnknown* outer, REFIID iid, ComPtr<IUnknown>& master)
    {
        return CoCreateInstance(CLSID_ExpenseTabrelon, outer, CLSCTX_INPROC_SERVER, iid, master.PutVoid());
    }

    const MachineRegistryLock m_lock;
    const ModuleDll m_dll;
};

TEST_F(CreationTest, EachMasterKeepsTheModuleLoaded)
{
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    ASSERT_EQ(Create(nullptr, IID_IUnknown, first), S_OK);
    ASSERT_EQ(Create(nullptr, IID_IUnknown, second), S_OK);
    EXPECT_NE(first, second);

    first = nullptr;
    EXPECT_EQ(m_dll.CanUnloadNow(), S_FALSE);
    second = nullptr;
    EXPECT_EQ(m_dll.CanUnloadNow(), S_OK);

    EXPECT_EQ(Create(nullptr, IID_IStream, first), E_NOINTERFACE);
    EXPECT_EQ(m_dll.CanUnloadNow(), S_OK);
}

TEST_F(CreationTest, AnAggregatedMasterTakesTheIdentityOfItsOuterObject)
{
    const auto outer = MakeCom<ComObject<IUnknown>>();
    ComPtr<IUnknown> inner;
    EXPECT_EQ(Create(outer.Get(), IID_ISupportErrorInfo, inner), CLASS_E_NOAGGREGATION);
    ASSERT_EQ(Create(outer.Get(), IID_IUnknown, inner), S_OK);

    auto delegating = QueryAs<ISupportErrorInfo>(inner);
    ASSERT_TRUE(delegating);
    EXPECT_TRUE(IsSameObject(delegating.Get(), outer.Get()));
    EXPECT_EQ(outer->ReferenceCount(), 2u);

    delegating = nullptr;
    inner = nullptr;
    EXPECT_EQ(m_dll.CanUnloadNow(), S_OK);
}

} // namespace
