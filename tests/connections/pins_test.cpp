#include "frame/pins.h"

#include "support/hostfixture.h"

using namespace qxhost;

namespace {

class ContactPoint : public HostTest {
protected:
    // The named object that a contact point came from.
    static std::wstring source(const qxapi::IModelObjectPtr& point)
    {
        if (!point)
            return L"(none)";
        qxapi::IModelObjectPtr owner = qxapi::IFeaturePtr(point->GetFeature());
        return owner ? owner->GetName() : L"(no owner)";
    }

    std::vector<std::wstring> lookups()
    {
        std::vector<std::wstring> out;
        for (const auto& c : world().calls("FindObjectByName"))
            out.push_back(c.arguments);
        return out;
    }
};

} // namespace

TEST_F(ContactPoint, PinObjectsAreTriedInOrderWithTheirFlags)
{
    PartBuilder x = scene().assembly("a.qxa").child(L"X1");
    x.pin(L"cont_5", {0, 0, 0});
    x.pin(L"pin_5", {1, 0, 0});
    x.pin(L"Connect", {2, 0, 0});

    qxapi::IModelObjectPtr point = GetContactPoint(x.part(), "5");
    EXPECT_EQ(source(point), L"pin_5");
    EXPECT_EQ(point->GetType(), qxapi::qx3d_vertex);
    EXPECT_EQ(lookups(), std::vector<std::wstring>{L"0 1 1 pin_5"});

    const auto before = static_cast<long>(lookups().size());
    EXPECT_EQ(source(GetContactPoint(x.part(), "6")), L"(none)");
    const std::vector<std::wstring> all = lookups();
    const std::vector<std::wstring> tried(all.begin() + before, all.end());
    // A named pin does not fall back to the main connection point.
    EXPECT_EQ(tried, (std::vector<std::wstring>{L"0 1 1 pin_6", L"0 1 1 cont_6", L"0 0 1 ;6;"}));
}

TEST_F(ContactPoint, FoundThroughEachPinForm)
{
    PartBuilder x = scene().assembly("a.qxa").child(L"X1");
    x.pin(L"cont_7", {0, 0, 0});
    x.pin(L"контакт;8;A", {0, 0, 0});
    EXPECT_EQ(source(GetContactPoint(x.part(), "7")), L"cont_7");
    EXPECT_EQ(source(GetContactPoint(x.part(), "8")), L"контакт;8;A");
    // The pin text is used unchanged: no trimming, case kept.
    EXPECT_EQ(source(GetContactPoint(x.part(), " 7")), L"(none)");
}

TEST_F(ContactPoint, EmptyPinAsksForTheMainConnectionPoint)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder both = top.child(L"both");
    both.pin(L"Main port", {0, 0, 0});
    both.pin(L"Connect", {0, 0, 0});
    PartBuilder mainOnly = top.child(L"main");
    mainOnly.pin(L"Main port", {0, 0, 0});
    PartBuilder neither = top.child(L"neither");
    neither.pin(L"pin_1", {0, 0, 0});

    EXPECT_EQ(source(GetContactPoint(both.part(), "")), L"Connect");
    EXPECT_EQ(source(GetContactPoint(mainOnly.part(), "")), L"Main port");
    EXPECT_EQ(source(GetContactPoint(neither.part(), "")), L"(none)");
    const auto tried = lookups();
    EXPECT_EQ(tried.back(), L"0 0 1 Main port");
    EXPECT_EQ(tried[tried.size() - 2], L"0 0 1 Connect");
}

TEST_F(ContactPoint, FoundObjectWithoutVertexGivesNullAndStops)
{
    PartBuilder x = scene().assembly("a.qxa").child(L"X1");
    x.pin(L"pin_2", {0, 0, 0}, false);
    x.pin(L"cont_2", {0, 0, 0});
    EXPECT_FALSE(GetContactPoint(x.part(), "2"));
    EXPECT_EQ(lookups(), std::vector<std::wstring>{L"0 1 1 pin_2"});
}

TEST_F(ContactPoint, PinInsideASubPartIsFound)
{
    PartBuilder block = scene().assembly("a.qxa").child(L"A1");
    PartBuilder x = block.child(L"X1");
    x.pin(L"pin_1", {3, 0, 0});
    qxapi::IModelObjectPtr point = GetContactPoint(block.part(), "1");
    ASSERT_TRUE(point);
    EXPECT_TRUE(qxapi::SameObject(point->GetPart(), x.part()));
}

TEST_F(ContactPoint, NullPartMakesNoHostCall)
{
    EXPECT_FALSE(GetContactPoint({}, "1"));
    EXPECT_FALSE(GetContactPoint({}, ""));
    EXPECT_TRUE(world().calls("FindObjectByName").empty());
}
