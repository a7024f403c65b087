// What assistive technology sees of the window, through the same accessibility
// interfaces that Qt's AT-SPI bridge reads.
#include "testkit/EditedResources.h"
#include "tests/ui/WindowTest.h"
#include "resources/ResourceSet.h"
#include "resources/TResourceStream.h"
#include "ui/graphics/TJPEGImage.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first six bytes spell GIF89a and the ten left out are zero. A JPEG file begins with FF D8,
// so reading the header fails on the first bytes.
constexpr std::array<std::byte, 16> notAJpeg { std::byte { 'G' }, std::byte { 'I' }, std::byte { 'F' }, std::byte { '8' },
    std::byte { '9' }, std::byte { 'a' } };

// Both helpers ask Qt for the interface of Form1's current control at each call, so Start has to
// have built the window before either is used.
class Accessibility : public WindowTest {
protected:
    static QAccessibleInterface* Button() { return QAccessible::queryAccessibleInterface(Form1->Button1); }
    static QAccessibleInterface* PictureArea() { return QAccessible::queryAccessibleInterface(Form1->Image1); }

    // Presses the button as a screen reader does and waits for the press to
    // end: Qt animates it, so the click comes from a timer.
    void PressThroughAccessibility()
    {
        QAccessibleActionInterface* actions = Button()->actionInterface();
        ASSERT_NE(actions, nullptr);
        actions->doAction(QAccessibleActionInterface::pressAction());
        // doAction has only begun the press at this point: the button is down and its click has
        // not run yet.
        EXPECT_TRUE(Form1->Button1->isDown()) << "the press is not shown";
        // Qt raises the button and emits the click within the same timer event, so once the wait
        // sees the button up, the handler has finished too.
        ASSERT_TRUE(QTest::qWaitFor([] { return !Form1->Button1->isDown(); }, 2000));
    }
};

TEST_F(Accessibility, WindowOffersTheButtonAndThePictureArea)
{
    Start(ResourceSet::Executable());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Form1);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Button(), nullptr);
    ASSERT_NE(PictureArea(), nullptr);
    // indexOfChild gives -1 for an interface that is not a child. The parent checks below cover
    // the way back up, so a reader can walk the tree in both directions.
    EXPECT_GE(window->indexOfChild(Button()), 0);
    EXPECT_GE(window->indexOfChild(PictureArea()), 0);
    EXPECT_EQ(Button()->parent(), window);
    EXPECT_EQ(PictureArea()->parent(), window);
}

TEST_F(Accessibility, ButtonIsAPushButtonNamedByItsCaption)
{
    Start(ResourceSet::Executable());
    QAccessibleInterface* button = Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::PushButton);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("리소스에서 이미지 읽기"));
    EXPECT_TRUE(button->state().focusable);
    ASSERT_NE(button->actionInterface(), nullptr);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(Accessibility, PressActionRunsTheClickHandlerOnce)
{
    // With no picture stored, a run of the click handler ends in a report. One report therefore
    // means one click, neither lost nor doubled.
    const EditedResources withoutPicture("JPGIMAGE_1", std::nullopt);
    Start(withoutPicture.Set());
    PressThroughAccessibility();
    ASSERT_EQ(reported.size(), 1U);
    EXPECT_EQ(reported[0], QStringLiteral("Resource JpgImage_1 not found"));
}

// No press comes first, so this is the state at startup: the area already has its name, but no
// description until a picture gives it a size.
TEST_F(Accessibility, EmptyAreaIsAGraphicWithNoText)
{
    Start(ResourceSet::Executable());
    QAccessibleInterface* area = PictureArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->role(), QAccessible::Graphic);
    EXPECT_EQ(area->text(QAccessible::Name), QStringLiteral("Picture"));
    EXPECT_EQ(area->text(QAccessible::Description), QString());
    EXPECT_FALSE(area->state().focusable);
}

// One stored picture and what a press on it should leave behind, both in the area's description
// and in the reported failures.
struct PressCase {
    const char* name;
    std::span<const std::byte> picture; // the bytes stored as JPGIMAGE_1; empty: none stored
    const char* description;
    std::size_t reports; // failures reported once the press and its repaint are over
    const char* message; // the text of each
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name instead of
// dumping its bytes.
void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccessibilityAfterPress : public Accessibility, public testing::WithParamInterface<PressCase> { };

TEST_P(AccessibilityAfterPress, DescribesTheSizeShown)
{
    const PressCase& c = GetParam();
    // An empty span turns into nullopt, which removes the resource. A resource that is present
    // with zero bytes therefore cannot be written as a PressCase.
    const EditedResources resources("JPGIMAGE_1",
        c.picture.empty() ? std::nullopt : std::optional(std::vector(c.picture.begin(), c.picture.end())));
    Start(resources.Set());
    PressThroughAccessibility();
    // A bad header is reported by the press and again by the repaint that
    // tries to decode it; the repaint's report comes once the paint is over.
    Form1->Image1->repaint();
    // With no reports expected this is true at once. The events processed next give a surplus
    // report its chance to arrive before the exact count is checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reported.size() >= c.reports; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(PictureArea()->text(QAccessible::Description), QString::fromUtf8(c.description));
    EXPECT_EQ(reported.size(), c.reports);
    for (const QString& error : reported)
        EXPECT_EQ(error, QString::fromUtf8(c.message));
}

// The lambda's names become the test name suffixes, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(, AccessibilityAfterPress,
    testing::Values(
        PressCase { "Shipped", ShippedBytes("JPGIMAGE_1"), "159 × 228 pixels", 0, "" },
        PressCase { "Banner", ShippedBytes("JPGIMAGE_2"), "334 × 39 pixels", 0, "" },
        PressCase { "NotAJpeg", notAJpeg, "", 2, "JPEG error #53" },
        PressCase { "Missing", {}, "", 1, "Resource JpgImage_1 not found" }),
    [](const auto& info) { return std::string(info.param.name); });

// Takes one area through loading, clearing, an unread graphic, a second load and a repaint,
// checking the description after each.
TEST_F(Accessibility, DescriptionFollowsEveryChangeOfPicture)
{
    Start(ResourceSet::Executable());
    PressThroughAccessibility();
    ASSERT_EQ(PictureArea()->text(QAccessible::Description), QStringLiteral("159 × 228 pixels"));

    TPicture& picture = Form1->Image1->Picture();
    picture.SetGraphic(nullptr);
    EXPECT_EQ(PictureArea()->text(QAccessible::Description), QString());

    const TJPEGImage banner;
    picture.SetGraphic(&banner);
    EXPECT_EQ(PictureArea()->text(QAccessible::Description), QString()) << "described before its header was read";
    TResourceStream stream(ResourceSet::Executable(), QStringLiteral("JpgImage_2"), ResourceType::RCData);
    // Loads into the graphic the picture holds, not into banner. SetGraphic is not called again,
    // so the new description has to come from the load itself.
    picture.Graphic()->LoadFromStream(stream);
    EXPECT_EQ(PictureArea()->text(QAccessible::Description), QStringLiteral("334 × 39 pixels"));

    // Drawing decodes the picture; the description stays as it is.
    Form1->Image1->repaint();
    EXPECT_EQ(PictureArea()->text(QAccessible::Description), QStringLiteral("334 × 39 pixels"));
}

}
