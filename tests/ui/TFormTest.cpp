// The window built from stored layouts other than the shipped one: each
// control takes its own properties, and whatever a layout holds that the
// window or a control does not have is refused, naming the line.
#include "core/Exceptions.h"
#include "resources/ResourceSet.h"
#include "ui/Unit1.h"

#include "tests/QtPrinters.h"
#include "testkit/EditedResources.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

// The shipped layout with its first occurrence of `from` replaced by `to`.
std::vector<std::byte> shippedLayoutWith(const char* from, const char* to)
{
    const auto shipped = ShippedBytes("TFORM1");
    // The size is passed because the bytes need not end in a null. From here on, positions count
    // UTF-16 units rather than bytes, which matters for the Korean caption.
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(shipped.data()), static_cast<qsizetype>(shipped.size()));
    const qsizetype at = text.indexOf(QString::fromUtf8(from));
    EXPECT_GE(at, 0) << "the shipped layout has no " << from;
    // A failed EXPECT does not leave the function, so this keeps -1 from reaching replace. The
    // test then carries on with the unedited layout, already marked as failed.
    if (at >= 0)
        text.replace(at, QString::fromUtf8(from).size(), QString::fromUtf8(to));
    // Held in a variable so that the bytes stay alive while the returned vector copies them.
    const QByteArray utf8 = text.toUtf8();
    const auto* bytes = reinterpret_cast<const std::byte*>(utf8.constData());
    return { bytes, bytes + utf8.size() };
}

// Builds TForm1 from the edited layout at the design's resolution.
void build(TForm1& form, const EditedResources& resources)
{
    // No text measurer is given and the colour depth keeps its default, so positions and sizes
    // come out as the layout states them.
    form.CreateFromLayout(resources.Set(), ScreenMetrics { 96, {} });
}

TEST(StoredLayout, EachControlTakesItsOwnProperties)
{
    // The replacement contains a line break, so one edit changes the caption and also adds a
    // second Left to the button, after the 32 it already has.
    const EditedResources resources("TFORM1",
        shippedLayoutWith("Caption = '리소스에서 이미지 읽기'", "Caption = 'Load'\n    Left = 40"));
    TForm1 form;
    build(form, resources);
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Load"));
    EXPECT_EQ(form.Button1->geometry(), QRect(40, 8, 169, 25)) << "the later Left wins";
    // The image has a Left of 32 too; finding it unchanged shows that the added line reached the
    // button alone.
    EXPECT_EQ(form.Image1->geometry(), QRect(32, 64, 433, 265));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
}

// One edit of the shipped layout and the refusal it must cause. `from` has to occur in that
// layout, and only its first occurrence is edited.
struct RefusedLayout {
    // Becomes part of the test's name, so it must be unique here and hold only letters, digits and
    // underscores.
    const char* name;
    const char* from;
    const char* to;
    const char* message; // part of the EReadError's message
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RefusedLayout& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedStoredLayout : public testing::TestWithParam<RefusedLayout> { };

TEST_P(RefusedStoredLayout, NamesWhatIsWrong)
{
    const RefusedLayout& c = GetParam();
    const EditedResources resources("TFORM1", shippedLayoutWith(c.from, c.to));
    TForm1 form;
    try {
        build(form, resources);
        // FAIL returns from the test instead of throwing, so the handler below never sees it. An
        // exception of another type passes that handler and GoogleTest reports it as a failure.
        FAIL() << "the window was built";
    } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(, RefusedStoredLayout,
    testing::Values(
        RefusedLayout { "FormProperty", "  Left = 0", "  AlphaBlend = True", "line 2: property AlphaBlend does not exist" },
        RefusedLayout { "ButtonProperty", "    TabOrder = 0", "    Checked = True", "line 28: property Checked does not exist" },
        RefusedLayout { "ImageProperty", "    Height = 265", "    Stretch = True", "line 20: property Stretch does not exist" },
        // The button's caption belongs to the button, not to the picture area.
        RefusedLayout { "CaptionOnImage", "    Height = 265", "    Caption = 'x'", "line 20: property Caption does not exist" },
        RefusedLayout { "CaptionNotText", "Caption = '리소스에서 이미지 읽기'", "Caption = 12", "line 27: Caption must be a quoted text" },
        RefusedLayout { "TabOrderNegative", "TabOrder = 0", "TabOrder = -1", "line 28: TabOrder must be from 0" },
        RefusedLayout { "UnknownHandler", "OnClick = Button1Click", "OnClick = Button2Click", "line 29: method Button2Click not found" },
        RefusedLayout { "HandlerAsText", "OnClick = Button1Click", "OnClick = 'Button1Click'", "line 29: OnClick must be a name" },
        RefusedLayout { "NegativeWidth", "Width = 169", "Width = -169", "line 25: Width must be from 0 to 32767" },
        RefusedLayout { "HugeLeft", "Left = 32", "Left = 40000", "line 17: Left must be from -32767 to 32767" },
        RefusedLayout { "HugeClient", "ClientWidth = 514", "ClientWidth = 100000", "line 6: ClientWidth must be from 0 to 32767" },
        RefusedLayout { "UnknownColour", "Color = clBtnFace", "Color = clFuchsia", "line 7: Color must be a known system colour" },
        RefusedLayout { "ZeroTextHeight", "TextHeight = 13", "TextHeight = 0", "line 15: TextHeight must be from 1" },
        RefusedLayout { "NotABoolean", "OldCreateOrder = False", "OldCreateOrder = Maybe", "line 13: OldCreateOrder must be True or False" },
        RefusedLayout { "StyleNotASet", "Font.Style = []", "Font.Style = fsBold", "line 12: Font.Style must be a set" },
        RefusedLayout { "UnknownClass", "object Image1: TImage", "object Image1: TShape", "line 16: class TShape not found" },
        RefusedLayout { "WrongClass", "object Image1: TImage", "object Image1: TButton", "Image1 has the wrong class" },
        RefusedLayout { "UnknownField", "object Image1: TImage", "object Image2: TImage", "TForm1 has no field Image2" },
        RefusedLayout { "Nested", "    Height = 265\n", "    Height = 265\n    object Inner: TImage\n    end\n",
            "line 16: Image1 cannot hold controls" },
        RefusedLayout { "OtherWindow", "object Form1: TForm1", "object Form2: TForm2", "it describes TForm2, not TForm1" },
        RefusedLayout { "Malformed", "Left = 0", "Left = 0 0", "line 2: bad value '0 0'" }),
    [](const auto& info) { return std::string(info.param.name); });

// A screen's colour depth and whether the window may be shown there. The layout is the shipped one
// in every case, so depth alone decides the outcome.
struct ScreenDepth {
    const char* name;
    int bitsPerPixel;
    bool shown;
};

class StoredLayoutOnScreen : public testing::TestWithParam<ScreenDepth> { };

TEST_P(StoredLayoutOnScreen, RefusedWhereQtCannotPaint)
{
    const ScreenDepth& c = GetParam();
    TForm1 form;
    // 96 pixels per inch and no text measurer keep the design size, which the accepted depths
    // check as 514 by 348.
    ScreenMetrics screen { 96, {}, c.bitsPerPixel };
    if (c.shown) {
        form.CreateFromLayout(ResourceSet::Executable(), screen);
        EXPECT_EQ(form.size(), QSize(514, 348));
        return;
    }
    try {
        form.CreateFromLayout(ResourceSet::Executable(), screen);
        FAIL() << "the window was built";
    } catch (const EInvalidOperation& e) {
        // The message repeats the depth it was given, so for Bits14 it reads "a screen of 14 bits
        // per pixel".
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot show a window on a screen of %1 bits per pixel: 15 or more are needed").arg(c.bitsPerPixel));
    }
    // The depth has to be checked before the layout creates anything; a later check would leave a
    // half-built form with its button already set.
    EXPECT_EQ(form.Button1, nullptr) << "controls made before the refusal";
}

// 14 and 15 stand on either side of the limit; the others are common depths well away from it, and
// 1 is the lowest.
INSTANTIATE_TEST_SUITE_P(, StoredLayoutOnScreen,
    testing::Values(
        ScreenDepth { "Mono", 1, false },
        ScreenDepth { "Bits8", 8, false },
        ScreenDepth { "Bits14", 14, false },
        ScreenDepth { "Bits15", 15, true },
        ScreenDepth { "Bits16", 16, true },
        ScreenDepth { "Bits24", 24, true },
        ScreenDepth { "Bits32", 32, true }),
    [](const auto& info) { return std::string(info.param.name); });

}
