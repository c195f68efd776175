// Building real widgets from every template, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <vector>

#include "dialog_builder.h"
#include "drop_down_combo.h"
#include "grab.h"
#include "ipv4_field.h"
#include "property_page.h"
#include "resource_ids.h"
#include "widget_factory.h"

namespace {

namespace res = kweave::res;
namespace ui = kweave::ui;
using res::ControlKind;

// One mapping case: the font's dialog units, a rectangle in dialog units, and the pixels it must
// map to.
struct UnitCase {
    ui::DialogUnits units;
    res::DlgRect dlu;
    QRect pixels;
};

// The cases fit x and width times avgCharWidth over 4, and y and height times lineHeight over 8,
// rounded to nearest: with units 6 and 13, 60 gives 90, 50 gives 75, 61 gives 99.125 and so 99,
// and 14 gives 22.75 and so 23.
TEST(DialogUnits, MapToPixelsRoundingToNearest) {
    const std::vector<UnitCase> cases{
        {{6, 13}, {60, 61, 50, 14}, QRect(90, 99, 75, 23)},  // 61*13/8 = 99.1, 14*13/8 = 22.75
        {{6, 13}, {0, 0, 0, 0}, QRect(0, 0, 0, 0)},
        {{6, 13}, {1, 1, 1, 1}, QRect(2, 2, 2, 2)},   // 1.5 and 1.625 round up
        {{7, 16}, {2, 3, 4, 5}, QRect(4, 6, 7, 10)},  // 3.5 rounds up
        {{5, 12}, {487, 292, 487, 292}, QRect(609, 438, 609, 438)},
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(ui::mapDialogRect(c.units, c.dlu), c.pixels)
            << c.dlu.x << "," << c.dlu.y << " " << c.dlu.width << "x" << c.dlu.height;
    }
}

// Only relations are checked, since the exact metrics depend on the fonts the platform supplies.
TEST(DialogUnits, FollowTheFontSize) {
    QFont small = QApplication::font();
    small.setPointSize(8);
    QFont large = small;
    large.setPointSize(16);
    const ui::DialogUnits s = ui::dialogUnits(small);
    const ui::DialogUnits l = ui::dialogUnits(large);
    EXPECT_GT(s.avgCharWidth, 0);
    EXPECT_GT(s.lineHeight, s.avgCharWidth);
    EXPECT_GT(l.avgCharWidth, s.avgCharWidth);
    EXPECT_GT(l.lineHeight, s.lineHeight);
}

// Does the widget built for a control have the class its kind calls for?
bool hasClassOfKind(QWidget* w, ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
            // Plain and default push buttons differ only in isDefault(), so each kind checks it.
            return qobject_cast<QPushButton*>(w) && !static_cast<QPushButton*>(w)->isDefault();
        case ControlKind::DefPushButton:
            return qobject_cast<QPushButton*>(w) && static_cast<QPushButton*>(w)->isDefault();
        case ControlKind::StaticText: return qobject_cast<QLabel*>(w);
        case ControlKind::Edit:
        // Hex edits are line edits too; a registered factory may return a subclass.
        case ControlKind::HexEdit: return qobject_cast<QLineEdit*>(w);
        case ControlKind::CheckBox: return qobject_cast<QCheckBox*>(w);
        case ControlKind::GroupBox: return qobject_cast<QGroupBox*>(w);
        case ControlKind::DropDownList: return qobject_cast<ui::DropDownCombo*>(w);
        case ControlKind::ReportList: return qobject_cast<QTableWidget*>(w);
        case ControlKind::IpAddress: return qobject_cast<ui::Ipv4Field*>(w);
        case ControlKind::ProgressBar: return qobject_cast<QProgressBar*>(w);
    }
    // Reached only for a kind value outside the listed enumerators.
    return false;
}

// Kinds with no text here give an empty string, so their template text must also be empty for the
// text check to pass.
QString textOfWidget(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return QString();
}

// The length is passed because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class BuiltDialog : public testing::TestWithParam<int> {};

TEST_P(BuiltDialog, HasEveryControlByIdWithItsClassTextAndPlace) {
    const res::DialogTemplate* t = res::findDialogTemplate(GetParam());
    ASSERT_NE(t, nullptr);
    QDialog host;
    ASSERT_TRUE(ui::buildDialog(host, GetParam()));
    const ui::DialogUnits units = ui::dialogUnits(host.font());

    EXPECT_EQ(host.windowTitle(), qs(t->caption));
    // The dialog's own size comes from the template's width and height, mapped the same way as its
    // controls.
    EXPECT_EQ(host.size(), ui::mapDialogRect(units, {0, 0, t->width, t->height}).size());
    EXPECT_EQ(host.minimumSize(), host.maximumSize()) << "dialogs are not resizable";

    for (const res::ControlTemplate& c : t->controls) {
        // IDC_STATIC marks controls without an id of their own, so they are not looked up.
        if (c.id == res::IDC_STATIC) continue;
        SCOPED_TRACE(testing::Message() << "control " << c.id);
        QWidget* w = ui::control<QWidget>(&host, c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), &host);
        EXPECT_TRUE(hasClassOfKind(w, c.kind));
        EXPECT_EQ(textOfWidget(w), qs(c.text));
        // A control is enabled exactly when its template style lacks StyleDisabled.
        EXPECT_EQ(w->isEnabled(), (c.style & res::StyleDisabled) == 0);

        const QRect expected = ui::mapDialogRect(units, c.rect);
        EXPECT_EQ(w->pos(), expected.topLeft());
        EXPECT_EQ(w->width(), expected.width());
        if (c.kind == ControlKind::DropDownList) {
            auto* combo = static_cast<ui::DropDownCombo*>(w);
            // Drop-downs get only an upper bound: the template height may exceed the height of the
            // closed combo.
            EXPECT_LE(w->height(), expected.height());
            // A freshly built drop-down starts with no entry chosen, and its items follow the
            // template's choices in order.
            EXPECT_EQ(combo->currentIndex(), -1);
            EXPECT_EQ(combo->isSorted(), (c.style & res::StyleSorted) != 0);
            ASSERT_EQ(combo->count(), static_cast<int>(c.choices.size()));
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_EQ(combo->itemText(i), qs(c.choices[static_cast<size_t>(i)]));
        } else {
            EXPECT_EQ(w->height(), expected.height());
        }
        // A maxLength of zero or less sets no expectation; only edits with a positive limit are
        // checked.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && c.maxLength > 0) {
            EXPECT_EQ(edit->maxLength(), c.maxLength);
        }
    }
}

std::vector<int> allDialogIds() {
    std::vector<int> ids;
    for (const res::DialogTemplate* t : res::allDialogTemplates()) ids.push_back(t->id);
    return ids;
}

// Each case is named Dialog followed by its template id, for example Dialog101 for id 101.
INSTANTIATE_TEST_SUITE_P(Every, BuiltDialog, testing::ValuesIn(allDialogIds()),
                         [](const testing::TestParamInfo<int>& info) { return "Dialog" + std::to_string(info.param); });

TEST(DialogBuilder, RefusesAnUnknownDialog) {
    QDialog host;
    // 4242 is not among the templates, and a refused build leaves the host without children.
    EXPECT_FALSE(ui::buildDialog(host, 4242));
    EXPECT_TRUE(host.children().isEmpty());
}

TEST(DialogBuilder, ControlFinderChecksTheClass) {
    QDialog host;
    ui::buildDialog(host, res::IDD_SCAN_PAGE);
    EXPECT_NE(ui::control<QPushButton>(&host, res::IDC_SCAN_START), nullptr);
    EXPECT_EQ(ui::control<QLineEdit>(&host, res::IDC_SCAN_START), nullptr);
    // Lookup gives null, instead of failing, both for an id that no control has and for a null
    // parent.
    EXPECT_EQ(ui::control<QWidget>(&host, 999), nullptr);
    EXPECT_EQ(ui::control<QWidget>(nullptr, res::IDC_SCAN_START), nullptr);
}

// A group box drawn around controls must not swallow their clicks.
TEST(DialogBuilder, ControlsInsideGroupBoxesAreOnTop) {
    struct Case {
        int dialogId;
        int controlId;
    };
    for (const Case& c : std::vector<Case>{{res::IDD_SCAN_PAGE, res::IDC_SCAN_TX_LIST},
                                           {res::IDD_SCAN_PAGE, res::IDC_SCAN_TIME},
                                           {res::IDD_TX_SETUP, res::IDC_TX_BITRATE_HD},
                                           {res::IDD_RX_SETUP, res::IDC_RX_SCREEN_MODE},
                                           {res::IDD_SETUP_IP, res::IDC_SETUP_IP_DHCP}}) {
        QDialog host;
        ui::buildDialog(host, c.dialogId);
        QWidget* target = ui::control<QWidget>(&host, c.controlId);
        ASSERT_NE(target, nullptr);
        // childAt returns the topmost widget at the target's centre; a child of the target, as
        // composite controls have, also counts as a hit.
        QWidget* hit = host.childAt(target->geometry().center());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == target || target->isAncestorOf(hit)) << c.dialogId << "/" << c.controlId;
    }
}

TEST(DialogBuilder, DigitsOnlyEditsDropOtherTypedCharacters) {
    QDialog host;
    ui::buildDialog(host, res::IDD_SCAN_PAGE);
    auto* scanTime = ui::control<QLineEdit>(&host, res::IDC_SCAN_TIME);
    // Typed keys are filtered: of 1a2- 3 only the digits remain, and Backspace still works.
    QTest::keyClicks(scanTime, "1a2- 3");
    EXPECT_EQ(scanTime->text(), "123");
    QTest::keyClick(scanTime, Qt::Key_Backspace);
    EXPECT_EQ(scanTime->text(), "12");
    // insert bypasses key handling, so the filter lets a minus through.
    scanTime->insert("-5");  // pasting is not filtered
    EXPECT_EQ(scanTime->text(), "12-5");

    QDialog rx;
    ui::buildDialog(rx, res::IDD_RX_SETUP);
    auto* groupId = ui::control<QLineEdit>(&rx, res::IDC_RX_GROUP_ID);
    QTest::keyClicks(groupId, "12ab3456");
    // Letters are dropped from 12ab3456, leaving 123456, and the length limit of 5 cuts that to
    // 12345.
    EXPECT_EQ(groupId->text(), "12345") << "digits only, at most 5";
}

class FakeHexEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};

// Resets the HexEdit factory to empty on scope exit, so later tests build default hex edits even
// when an assertion returns early.
struct FactoryGuard {
    ~FactoryGuard() { ui::setWidgetFactory(ControlKind::HexEdit, {}); }
};

TEST(DialogBuilder, HexEditsComeFromTheRegisteredFactory) {
    {
        QDialog plain;
        ui::buildDialog(plain, res::IDD_TX_SETUP);
        // Before any factory is registered, the MAC edit is a default edit, not a FakeHexEdit.
        EXPECT_EQ(dynamic_cast<FakeHexEdit*>(ui::control<QLineEdit>(&plain, res::IDC_TX_MAC)), nullptr);
    }
    FactoryGuard guard;
    ui::setWidgetFactory(ControlKind::HexEdit,
                         [](const res::ControlTemplate&, QWidget* parent) { return new FakeHexEdit(parent); });
    for (auto [dialogId, macId] :
         {std::pair{res::IDD_TX_SETUP, res::IDC_TX_MAC}, std::pair{res::IDD_RX_SETUP, res::IDC_RX_MAC}}) {
        QDialog host;
        ui::buildDialog(host, dialogId);
        auto* mac = ui::control<QLineEdit>(&host, macId);
        ASSERT_NE(mac, nullptr);
        EXPECT_NE(dynamic_cast<FakeHexEdit*>(mac), nullptr);
        // The builder still applies the template's length limit and geometry to a widget the
        // factory made.
        EXPECT_EQ(mac->maxLength(), 12);
        EXPECT_EQ(mac->geometry(),
                  ui::mapDialogRect(ui::dialogUnits(host.font()),
                                    res::findControl(*res::findDialogTemplate(dialogId), macId)->rect));
        // Plain edits are untouched by the factory.
        EXPECT_EQ(dynamic_cast<FakeHexEdit*>(ui::control<QLineEdit>(
                      &host, dialogId == res::IDD_TX_SETUP ? res::IDC_TX_GROUP_ID : res::IDC_RX_GROUP_ID)),
                  nullptr);
    }
}

TEST(DialogBuilder, ScanPageKeyboardOrder) {
    ui::PropertyPage page(res::IDD_SCAN_PAGE);
    page.show();
    // Tab moves focus only within an active window, so the page is shown and activated first.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // Focus starts on the last control of the order, so the first Tab must wrap around to the TX
    // list.
    ui::control<QWidget>(&page, res::IDC_SCAN_START)->setFocus();

    const std::vector<int> expected{res::IDC_SCAN_TX_LIST,    res::IDC_SCAN_RX_LIST, res::IDC_SCAN_TX_SETUP,
                                    res::IDC_SCAN_RX_SETUP,   res::IDC_SCAN_UPDATE,  res::IDC_SCAN_TIME,
                                    res::IDC_SCAN_MODE_COMBO, res::IDC_SCAN_START};
    for (int id : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), ui::controlName(id));
    }
}

TEST(DialogBuilder, GrabRendersTheWholeDialog) {
    QDialog host;
    ui::buildDialog(host, res::IDD_OKCANCLE);
    const QImage image = ui::grabDialog(host);
    ASSERT_FALSE(image.isNull());
    // The image is in device pixels, so its size is the dialog's size times the device pixel
    // ratio.
    EXPECT_EQ(image.size(), host.size() * image.devicePixelRatio());
}

}  // namespace
