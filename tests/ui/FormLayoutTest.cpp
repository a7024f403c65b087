/*
 * Feeds layout text to ParseFormLayout and checks what comes back. Well-formed text must give a
 * tree of LayoutObject with properties and children in the order written. Malformed text must
 * raise EReadError with a message that tells what is wrong. Both kinds of test go through parse.
 */
#include "core/Exceptions.h"
#include "ui/FormLayout.h"

#include "tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

LayoutObject parse(std::string_view text)
{
    return ParseFormLayout(std::as_bytes(std::span(text.data(), text.size())));
}

TEST(FormLayout, ReadsObjectsPropertiesAndValuesInOrder)
{
    // Within quotes a doubled quote stands for one, so 'It''s ''quoted''' reads as It's 'quoted'.
    // The Korean text checks that characters outside ASCII survive.
    const LayoutObject form = parse(R"(object Form1: TForm1
  Caption = 'It''s ''quoted'' 리소스'
  ClientWidth = 514
  Font.Height = -11
  Color = clBtnFace
  Font.Style = [fsBold, fsItalic]
  object Button1: TButton
    OnClick = Button1Click
  end
end
)");
    EXPECT_EQ(form.name, QStringLiteral("Form1"));
    EXPECT_EQ(form.className, QStringLiteral("TForm1"));
    ASSERT_EQ(form.properties.size(), 5U);
    EXPECT_EQ(std::get<QString>(form.properties[0].value), QStringLiteral("It's 'quoted' 리소스"));
    // std::get throws if the value was stored as another type, so these lines check the kind of
    // each value as well as its content.
    EXPECT_EQ(std::get<int>(form.properties[1].value), 514);
    EXPECT_EQ(form.properties[2].name, QStringLiteral("Font.Height"));
    EXPECT_EQ(std::get<int>(form.properties[2].value), -11);
    EXPECT_EQ(std::get<LayoutIdentifier>(form.properties[3].value).name, QStringLiteral("clBtnFace"));
    EXPECT_EQ(std::get<LayoutSet>(form.properties[4].value), (QStringList { "fsBold", "fsItalic" }));
    ASSERT_EQ(form.children.size(), 1U);
    EXPECT_EQ(form.children[0].className, QStringLiteral("TButton"));
    EXPECT_EQ(std::get<LayoutIdentifier>(form.children[0].properties[0].value).name, QStringLiteral("Button1Click"));
}

struct BadLayout {
    const char* name;
    const char* text;
    // Only a part of the message, so a case can leave out the rest, as NumberTooLarge does after
    // "bad value".
    const char* reason;
};

class MalformedLayout : public testing::TestWithParam<BadLayout> { };

TEST_P(MalformedLayout, IsRefusedNamingTheLine)
{
    // Only EReadError is caught. An exception of another type leaves the test body, and GoogleTest
    // counts that as a failure.
    try {
        parse(GetParam().text);
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().reason))) << e.what();
    }
}

// Lines count from 1, the object header being the first. 99999999999 does not fit a 32-bit int and
// is refused rather than cut down.
INSTANTIATE_TEST_SUITE_P(, MalformedLayout,
    testing::Values(
        BadLayout { "Empty", "", "the layout is empty" },
        BadLayout { "NoEnd", "object Form1: TForm1\n  Left = 0\n", "'end' missing for Form1" },
        BadLayout { "BadHeader", "thing Form1\nend\n", "line 1: expected 'object Name: TClass'" },
        BadLayout { "BadValue", "object Form1: TForm1\n  Left = 1 2\nend\n", "line 2: bad value '1 2'" },
        BadLayout { "Unterminated", "object Form1: TForm1\n  Caption = 'open\nend\n", "line 2: unterminated text" },
        BadLayout { "NumberTooLarge", "object Form1: TForm1\n  Left = 99999999999\nend\n", "line 2: bad value" },
        BadLayout { "TrailingText", "object Form1: TForm1\nend\nend\n", "line 3: text after the end" }),
    [](const auto& info) { return std::string(info.param.name); });

}
