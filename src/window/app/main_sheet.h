// The program's one window: a tabbed sheet holding the pages, with no button
// row. Closing it (the close box, Escape) ends its modal run with IDCANCEL.
// The sheet shows its pages but does not own them: they belong to whoever
// made them and outlive the sheet.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "property_page.h"

class QTabWidget;

namespace kweave::app {

class MainSheet : public QDialog {
    Q_OBJECT

public:
    explicit MainSheet(const QString& caption, QWidget* parent = nullptr);
    ~MainSheet() override;

    // Adds the page as the next tab, labelled with its dialog's caption.
    void addPage(ui::PropertyPage& page);
    void setTitle(const QString& title) { setWindowTitle(title); }

    QTabWidget& tabs() { return *m_tabs; }

    // Asked before the close box or Escape closes the sheet; false keeps it
    // open. Whoever says false may close it later with closeNow().
    void setCloseGuard(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }
    // Asked first when Escape would close the sheet: a key pressed for
    // something else (a list just closed) is no order to quit. False keeps
    // the sheet open without asking the close guard.
    void setEscapeGuard(std::function<bool()> mayEscape) { m_mayEscape = std::move(mayEscape); }
    void closeNow();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTabWidget* m_tabs;
    std::function<bool()> m_mayClose;
    std::function<bool()> m_mayEscape;
};

}  // namespace kweave::app
