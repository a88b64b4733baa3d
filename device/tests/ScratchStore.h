// A fresh store project under the temporary folder for the tests that turn
// logs into lines and places.
#pragma once

#include <windows.h>

#include <string>

#include "ProjectDb.h"
#include "kivObj.h"
#include "kivProject.h"
#include "utList.h"

struct Store
{
    ProjectDb_C db;
    kivProject_C* project = nullptr;
    kivType_C* lineType = nullptr;
    std::wstring folder;

    Store()
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        static int n = 0;
        // Process ids repeat from run to run under Wine: the run's start time
        // keeps an old run's stores out.
        static const unsigned long long stamp = GetTickCount64();
        folder = std::wstring(tmp) + L"zvdev_store_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                 std::to_wstring(stamp) + L"_" + std::to_wstring(++n) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        project = db.CreateDb(folder.c_str(), 0);
        if (project)
            lineType = project->GetRouteType();
    }
    int Lines()
    {
        utList_C<kivLine_C> l;
        return project->GetLineList(l, nullptr, true);
    }
    int POIs()
    {
        utList_C<kivPOI_C> l;
        return project->GetPOIList(l, nullptr, nullptr);
    }
};
