/*
 * Exercises expense and reimbursement objects, which keep their fields as attributes of a POI in
 * an open project. Both kinds share one attribute type, named after the object that first needs
 * it, so the order of creation shows in the results. The model caches are therefore reset before
 * and after each test, or a name could carry over into the next one.
 */
#include <gtest/gtest.h>

#include "DocTestUtil.h"
#include "ModelGlobals.h"
#include "ProjectMgr.h"
#include "Reimbursement.h"
#include "SportTypes.h"
#include "TripExpense.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// A main project opened through the project manager alone, without the
// document's load passes, so that the test decides which value object
// comes first.
class ValueObjTest : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ResetModelCaches();
        CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
        ASSERT_EQ(0, mgr->SetWorkspaceDir(m_dir.Path()));
        int error = 0;
        ASSERT_TRUE(mgr->CreateNewProject(L"Main", error));
    }
    void TearDown() override
    {
        ResetModelCaches();
        CProjectMgr::g_PrjMgr()->CloseActiveProject();
    }
    // Needs the project that SetUp opened, since the POI is created in it.
    kivPOI_C* NewPOI(LPCWSTR type, LPCWSTR name)
    {
        CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
        return kivPOI_C::CreatePOI(mgr->m_pProject, name, mgr->CreateType(9, type), kivPoint_C(-1, -1), kivGeoPoint_C(),
                                   nullptr, false);
    }
    TempDir m_dir;
};

TEST_F(ValueObjTest, FirstValueObjectNamesTheSharedType)
{
    CTripExpense* e = CTripExpense::Create(7, 2014, 3, 7, L"Fuel", L"", 12.5);
    ASSERT_TRUE(e);
    EXPECT_EQ(CSportObj::ObjExpense, e->GetObjType());
    EXPECT_STREQ(L"TRIP_EXPENSE_TYPE", e->GetFieldDef(L"ExpenseDate")->GetType()->GetName());
    // The track number 7 is stored as text, like the other fields.
    EXPECT_STREQ(L"7", e->GetField(L"ExpenseTrackID"));
    EXPECT_STREQ(L"Expense", e->GetPOI()->GetName());

    // The rates now write under the expense's type too.
    CSportReimbursement rates(NewPOI(L"KivTypeReimbursement", L"Reimbursement"));
    // The array index is the number at the end of the field name: m_dRates[2] goes to
    // ReimburseRateField2, with six decimals.
    rates.m_dRates[2] = 0.5;
    rates.SaveRates();
    EXPECT_STREQ(L"TRIP_EXPENSE_TYPE", rates.GetFieldDef(L"ReimburseRateField2")->GetType()->GetName());
    EXPECT_STREQ(L"0.500000", rates.GetField(L"ReimburseRateField2"));
    // The caller owns the object that Create returns.
    delete e;
}

TEST_F(ValueObjTest, MissingAttributesReadAsZero)
{
    // The POI is new and has no attributes, so the constructor finds nothing to load.
    CTripExpense bare(NewPOI(L"TypeExpense", L"Expense"));
    EXPECT_EQ(0, bare.m_nYear);
    EXPECT_EQ(0, bare.m_nMonth);
    EXPECT_EQ(0, bare.m_nDay);
    EXPECT_EQ(0.0, bare.m_dAmount);
    EXPECT_STREQ(L"", bare.m_strCategory);

    kivPOI_C* poi = NewPOI(L"KivTypeReimbursement", L"Reimbursement");
    {
        CSportReimbursement writer(poi);
        // The raw fields are written without touching m_dRates. The second object on the same POI
        // must then load them itself, which shows that the values travel through the POI. An empty
        // text reads as 0, like a missing one.
        writer.SetField(L"ReimburseRateField3", L"0.585000");
        writer.SetField(L"ReimburseRateField7", L"");
    }
    CSportReimbursement reader(poi);
    EXPECT_DOUBLE_EQ(0.585, reader.m_dRates[3]);
    EXPECT_EQ(0.0, reader.m_dRates[7]);
    EXPECT_EQ(CSportObj::ObjReimbursement, reader.GetObjType());

    // A value object without a POI writes nothing and reads nothing.
    CTripExpense none(nullptr);
    none.SetAmount(5.0);
    EXPECT_STREQ(L"", none.GetField(L"ExpenseAmount"));
}

} // namespace
