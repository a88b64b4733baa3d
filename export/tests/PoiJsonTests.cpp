// The store's POI JSON list in a program that calls nothing of the export
// library but the installation of its drivers: the list uses the map page's
// writer.
#include <gtest/gtest.h>

#include <string>

#include "StoreFixture.h"
#include "kivStoreExportBridge.h"
#include "utString.h"

using namespace exptest;

namespace
{
class StorePOIJson : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        kivInstallExportDrivers();
    }
};
} // namespace

TEST_F(StorePOIJson, ListWritesMarkerRecordsOnceTheDriversAreInstalled)
{
    ASSERT_NE(kivGetPOIJsonWriter(), nullptr);
    kivPOI_C* late = POI(L"Late <b>", 8.25, 47.5);
    kivPOI_C* early = POI(L"Early", 9.5, 46.75);
    POI(L"Nowhere", 200, 47.5);
    SetTime(late, Count(2014, 2, 3, 4, 5, 6));
    SetTime(early, Count(2013, 1, 2, 3, 4, 5));
    utString_C out;
    EXPECT_EQ(project->GetPOIJson(out, L"photos", false, 2), 2);
    std::wstring text = out.GetText();
    std::wstring first = L"[{'id':" + std::to_wstring(early->GetID()) +
                         L",'lat':46.750000,'lon':9.500000,'name':'Early', 'UTC':[2013,1,2,3,4,5],";
    EXPECT_EQ(text.substr(0, first.size()), first);
    EXPECT_NE(text.find(L"},{'id':" + std::to_wstring(late->GetID()) +
                        L",'lat':47.500000,'lon':8.250000,'name':'Late \\x3Cb\\x3E'"),
              std::wstring::npos);
    EXPECT_EQ(text.find(L"Nowhere"), std::wstring::npos);
    EXPECT_EQ(text.substr(text.size() - 2), L"}]");
}
