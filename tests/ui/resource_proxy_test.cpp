#include "common/dialog_help.h"
#include "common/paths.h"
#include "common/resource_proxy.h"
#include "tests/support/message_boxes.h"
#include "ui/pages/new_labour.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::string ModulePath(HMODULE module)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

TEST(ResourceProxyTest, TheLibraryComesFromTheSystemFolderBesideTheHostOnce)
{
    RESOURSEPROXY::CResourceProxy& proxy = GetResourceProxy();
    EXPECT_EQ(&GetResourceProxy(), &proxy);
    ASSERT_TRUE(proxy.IsLoaded());
    EXPECT_EQ(ModulePath(proxy.GetHandle()), GetHostFolder() + "\\System\\Tamsorel.dll");
    EXPECT_EQ(proxy.GetResourceHandle(), proxy.GetHandle());
}

TEST(ResourceProxyTest, ALibraryInTheHostsOwnFolderIsTakenFromThere)
{
    // There a folder in the name is dropped.
    const RESOURSEPROXY::CResourceProxy proxy("Lib\\libwinpthread-1.dll");
    ASSERT_TRUE(proxy.IsLoaded());
    EXPECT_EQ(ModulePath(proxy.GetHandle()), GetHostFolder() + "\\libwinpthread-1.dll");
}

TEST(ResourceProxyTest, AMissingLibraryIsToldAndOnlyTheDialogsThatNeedItFail)
{
    // The system has one of this name, but its search path is never used.
    MessageBoxUser boxes({IDOK});
    const RESOURSEPROXY::CResourceProxy proxy("version.dll");
    EXPECT_THAT(boxes.Texts(), ElementsAre(L"Не удалось загрузить модуль version.dll. "));
    EXPECT_FALSE(proxy.IsLoaded());
    EXPECT_EQ(proxy.GetResourceHandle(), GetOwnResourceInstance());

    const CResourceHandleSwitch resources(proxy.GetResourceHandle());
    CNewLabour dialog;
    EXPECT_EQ(dialog.DoModal(), CDialog::kNotCreated);
}

TEST(DialogHelpTest, AnExistingHelpFileIsOpenedAsSuchAndAMissingOneLooksForTheManual)
{
    EXPECT_FALSE(OpenManual(ModulePath(nullptr)));
    // Without Help\Manual.pdf beside the host nothing is opened either.
    EXPECT_TRUE(OpenManual(GetHostFolder() + "\\Help\\missing.hlp"));
}

TEST(DialogHelpTest, TheHelpFilesAreInTheHostsFolder)
{
    CNewLabour dialog;
    dialog.InitHelp("corvant.hlp", nullptr, 0);
    EXPECT_EQ(dialog.HelpFilePath(), GetHostFolder() + "\\Help\\corvant.hlp");
    EXPECT_EQ(dialog.GeneralHelpFilePath(), GetHostFolder() + "\\help.hlp");
}

} // namespace
