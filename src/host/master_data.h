#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

/// The head of a master's "MasterData" stream, in a document and in a transfer storage.
struct MASTER_DATA
{
    CLSID clsidMaster; ///< The class of the master that wrote it.
    int iMasterID;
    int iSection;
    int iLineCount;                  ///< The ids in "LineIDs".
    int iFlag;                       ///< A byte flag of the master.
    std::uint32_t dwWorkTypeOptions; ///< The job-kind option word.
    int iReserved;
    int iFormID;
    wchar_t wcIndexBaseCode[100];
};

#pragma pack(pop)

static_assert(sizeof(MASTER_DATA) == 244 && offsetof(MASTER_DATA, iSection) == 20 &&
              offsetof(MASTER_DATA, dwWorkTypeOptions) == 32 && offsetof(MASTER_DATA, wcIndexBaseCode) == 44);
