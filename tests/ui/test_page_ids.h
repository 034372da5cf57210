#pragma once

// The page that the tests of the page protocol put into the stand-in sheet; its template is in the test
// program, as the module's own page is in the module.
#define IDD_TEST_PAGE 9001
#define IDC_TEST_TEXT 9002
#define IDC_TEST_NUMBER 9003
