#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/storage/Entry.h"
#include "platform/support/Message.h"
#include "platform/support/Misuse.h"
#include "platform/testing/MisuseLog.h"

namespace {

TEST(Misuse, ADebugBuildStopsWithTheSentenceAReleaseBuildGoesOn) {
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kvarnel_private::ReportMisuse("BView::AddChild: twice"),
                 "kvarnel: BView::AddChild: twice");
#else
    kvarnel_private::ReportMisuse("BView::AddChild: twice");  // returns
#endif
    // A catcher takes the reports in either build, and goes with its log.
    {
        kvarnel_testing::MisuseLog misuse;
        kvarnel_private::ReportMisuse("taken");
        EXPECT_EQ(misuse.Sentences(), std::vector<std::string>{"taken"});
    }
    EXPECT_EQ(kvarnel_private::SetMisuseCatcher(nullptr), nullptr);
}

TEST(Message, RefsAndStrings) {
    BMessage message(0x4D4E4C4F);
    EXPECT_EQ(message.what, 0x4D4E4C4Fu);
    entry_ref dir("/tmp/models");
    EXPECT_EQ(message.AddRef("directory", &dir), B_OK);
    EXPECT_EQ(message.AddString("name", "knot.tumblor"), B_OK);
    EXPECT_EQ(message.AddString("name", "second"), B_OK);

    BMessage copy = message;  // deep: the original may go
    message.MakeEmpty();
    EXPECT_TRUE(message.IsEmpty());

    entry_ref found;
    const char* name = nullptr;
    EXPECT_EQ(copy.FindRef("directory", &found), B_OK);
    EXPECT_EQ(found, dir);
    EXPECT_STREQ(found.Name(), "models");
    EXPECT_EQ(copy.FindString("name", &name), B_OK);
    EXPECT_STREQ(name, "knot.tumblor");
    EXPECT_EQ(copy.FindString("name", 1, &name), B_OK);
    EXPECT_STREQ(name, "second");
    type_code type = 0;
    int32 count = 0;
    EXPECT_EQ(copy.GetInfo("name", &type, &count), B_OK);
    EXPECT_EQ(type, B_STRING_TYPE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(copy.CountNames(), 2);
}

TEST(Message, LookupFailures) {
    BMessage message;
    entry_ref ref("/a");
    message.AddRef("refs", &ref);
    entry_ref found;
    const char* text = nullptr;
    EXPECT_EQ(message.FindRef("missing", &found), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.FindString("refs", &text), B_BAD_TYPE);
    EXPECT_EQ(message.FindRef("refs", 1, &found), B_BAD_INDEX);
    EXPECT_EQ(message.AddString("refs", "x"), B_BAD_TYPE);
    EXPECT_EQ(message.AddString("name", nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.AddRef(nullptr, &ref), B_BAD_VALUE);
    EXPECT_EQ(message.RemoveName("refs"), B_OK);
    EXPECT_FALSE(message.HasRef("refs"));
}

TEST(Message, GenericDataCarriesOtherTypes) {
    BMessage message;
    const int32 value = -7;
    ASSERT_EQ(message.AddData("value", B_INT32_TYPE, &value, sizeof value), B_OK);
    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(message.FindData("value", B_INT32_TYPE, &data, &size), B_OK);
    EXPECT_EQ(size, static_cast<ssize_t>(sizeof value));
    EXPECT_EQ(*static_cast<const int32*>(data), -7);
    const int32 other = 12;
    EXPECT_EQ(message.ReplaceData("value", B_INT32_TYPE, 0, &other, sizeof other), B_OK);
    message.FindData("value", B_ANY_TYPE, &data, &size);
    EXPECT_EQ(*static_cast<const int32*>(data), 12);
}

}  // namespace
