// The main window: its title, tabs and page activation, shown offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "qstring_print.h"
#include "main_sheet.h"
#include "scan_page.h"
#include "mode_page.h"

using kweave::app::MainSheet;
using kweave::modes::ModePage;
using kweave::scanpage::ScanPage;

namespace {

class Sheet : public testing::Test {
protected:
    // Pages are added scan first, then mode, which fixes the tab order. Every activated signal
    // appends that page's name to the record.
    Sheet() {
        sheet.addPage(scanPage);
        sheet.addPage(modePage);
        QObject::connect(&scanPage, &kweave::ui::PropertyPage::activated, [this] { activations << "scan"; });
        QObject::connect(&modePage, &kweave::ui::PropertyPage::activated, [this] { activations << "mode"; });
    }

    // The record first and then the pages, so they outlive the sheet as
    // they do in the program.
    QStringList activations;
    ScanPage scanPage;
    ModePage modePage;
    MainSheet sheet{"Savrex K-Weave Control center tool 3.0"};
};

// The title set later replaces the one given at construction. The first tab added is current after
// show.
TEST_F(Sheet, ShowsTwoTabsInOrderAndNoButtonRow) {
    sheet.setTitle("Savrex K-Weave Control center");
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "Savrex K-Weave Control center");
    QTabWidget& tabs = sheet.tabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), "Device Scan Page");
    EXPECT_EQ(tabs.tabText(1), "Pre edit mode");
    EXPECT_EQ(tabs.currentWidget(), &scanPage);

    // The only buttons shown are the pages' own.
    for (QAbstractButton* button : sheet.findChildren<QAbstractButton*>()) {
        // Hidden buttons are skipped; every visible button must lie inside one of the two pages.
        if (!button->isVisibleTo(&sheet)) continue;
        const bool onPage = scanPage.isAncestorOf(button) || modePage.isAncestorOf(button);
        EXPECT_TRUE(onPage) << button->text().toStdString();
    }
    // Nothing below the tabs but the frame's margin.
    const int below = sheet.height() - tabs.geometry().bottom() - 1;
    EXPECT_EQ(below, tabs.geometry().top());
    // Every page fits whole.
    EXPECT_GE(scanPage.width(), scanPage.minimumWidth());
    EXPECT_GE(scanPage.height(), scanPage.minimumHeight());
}

// The first show activates the current page once. Each later tab change activates the newly chosen
// page, giving scan, mode, scan, mode.
TEST_F(Sheet, ActivatesAPageOnFirstShowAndEachTimeItsTabIsChosen) {
    sheet.show();
    EXPECT_EQ(activations, QStringList({"scan"}));
    sheet.tabs().setCurrentIndex(1);
    sheet.tabs().setCurrentIndex(0);
    sheet.tabs().setCurrentIndex(1);
    EXPECT_EQ(activations, QStringList({"scan", "mode", "scan", "mode"}));
}

TEST_F(Sheet, ClosingGivesTheCancelResultAndLeavesThePagesToTheirOwner) {
    sheet.show();
    sheet.close();
    // 2 is the result a closed sheet reports, the same one Escape gives below.
    EXPECT_EQ(sheet.result(), 2);
    // The pages are not destroyed with the sheet: the fixture's own members
    // are destroyed after it, which would crash if the sheet deleted them.
    auto* other = new MainSheet("other");
    ScanPage page;
    other->addPage(page);
    delete other;
    EXPECT_EQ(page.parent(), nullptr);
}

TEST_F(Sheet, TheCloseBoxAndEscapeAskTheGuardFirst) {
    int asked = 0;
    bool allow = false;
    // The guard counts each time it is asked and answers with whatever allow holds at that moment.
    sheet.setCloseGuard([&] {
        ++asked;
        return allow;
    });
    sheet.show();
    sheet.close();
    EXPECT_TRUE(sheet.isVisible());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible());
    // The close box and Escape were each refused once, so the guard was asked twice.
    EXPECT_EQ(asked, 2);

    allow = true;
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), 2);
}

// byEscape picks Escape over the close box. escapeAllows is the Escape guard's answer, and the
// asked counts and stillOpen are the expected outcome.
struct EscapeGuardCase {
    const char* what;
    bool byEscape;  // else the close box
    bool escapeAllows;
    int escapeAsked;
    int closeAsked;
    bool stillOpen;
};

// Escape asks the Escape guard first and reaches the close guard only when allowed; the close box
// asks only the close guard.
TEST_F(Sheet, EscapeAsksItsOwnGuardBeforeTheCloseGuard) {
    const EscapeGuardCase cases[] = {
        {"Escape refused", true, false, 1, 0, true},
        {"Escape allowed", true, true, 1, 1, false},
        {"the close box asks no Escape guard", false, false, 0, 1, false},
    };
    for (const EscapeGuardCase& c : cases) {
        SCOPED_TRACE(c.what);
        MainSheet other("other");
        int escapeAsked = 0;
        int closeAsked = 0;
        // The comma operator counts the question, then returns the case's answer.
        other.setEscapeGuard([&] { return ++escapeAsked, c.escapeAllows; });
        other.setCloseGuard([&] { return ++closeAsked, true; });
        other.show();
        if (c.byEscape) QTest::keyClick(&other, Qt::Key_Escape);
        else other.close();
        EXPECT_EQ(escapeAsked, c.escapeAsked);
        EXPECT_EQ(closeAsked, c.closeAsked);
        EXPECT_EQ(other.isVisible(), c.stillOpen);
    }
}

// Deleting an open sheet must not emit activated, whichever tab is current. The counters are
// connected after the tab change, so only activations during the delete are counted.
TEST_F(Sheet, DestroyingAnOpenSheetActivatesNoPage) {
    for (const int current : {0, 1}) {
        auto* other = new MainSheet("other");
        ScanPage first;
        ModePage second;
        other->addPage(first);
        other->addPage(second);
        other->show();
        other->tabs().setCurrentIndex(current);
        int activated = 0;
        QObject::connect(&first, &kweave::ui::PropertyPage::activated, [&] { ++activated; });
        QObject::connect(&second, &kweave::ui::PropertyPage::activated, [&] { ++activated; });
        delete other;
        EXPECT_EQ(activated, 0) << "current tab " << current;
    }
}

}  // namespace
