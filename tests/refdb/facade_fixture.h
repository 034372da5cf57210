#pragma once

#include "devhost/reference/reference_server.h"
#include "refdb/facade.h"

#include <gmock/gmock.h>

#include <string>

/// The facade of the module over the stand-in reference server with its sample.
class FacadeTest : public testing::Test
{
protected:
    devhost::ReferenceServer server;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();

    /// Makes every call of that name fail as the server reports it.
    void Fail(const std::string& call, HRESULT code = E_FAIL) { server.script.failures[call] = code; }

    devhost::RefBase& Base(int id) { return *server.data.BaseById(id); }
};
