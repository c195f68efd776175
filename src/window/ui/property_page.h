// Base of the pages of a tabbed sheet. A page is built from its dialog
// template and is told each time it becomes the visible page, the first
// showing included.
#pragma once

#include <QTabWidget>
#include <QWidget>

namespace kweave::ui {

class PropertyPage : public QWidget {
    Q_OBJECT
public:
    // Builds the controls of dialog template dialogId; the caption becomes
    // the window title, which addPage uses as the tab text.
    explicit PropertyPage(int dialogId, QWidget* parent = nullptr);

    int dialogId() const { return dialogId_; }

signals:
    // Emitted after onSetActive() each time the page is activated.
    void activated();

protected:
    // Called each time the page becomes visible in its sheet, including the
    // first showing. A restored (un-minimised) window does not count.
    virtual void onSetActive() {}

    void showEvent(QShowEvent* event) override;

private:
    int dialogId_;
};

// Adds the page as the next tab, labelled with its caption.
int addPage(QTabWidget& tabs, PropertyPage& page);

}  // namespace kweave::ui
