// A device list on a real page built from its dialog template, shown
// offscreen, with rows and the in-place editing attached.
#pragma once

#include <QString>
#include <QTableWidget>
#include <QWidget>

#include <memory>
#include <ostream>
#include <vector>

#include "device_row.h"
#include "editable_device_list.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kweave::test {

struct Row {
    QString deviceId;
    QString name;
    QString groupId;
    QString mac;
};

// Which of the four lists: the page template, the list and its editing
// parameters.
struct ListSetup {
    const char* what;
    int dialogId;
    int listId;
    devicelist::DeviceListKind kind;
    devicelist::EditableListParams params;
};

ListSetup scanTx();
ListSetup scanRx();
ListSetup modeTx();
ListSetup modeRx();

class ListOnPage {
public:
    ListOnPage(const ListSetup& setup, const std::vector<Row>& rows);

    QWidget& page() { return page_; }
    QTableWidget& list() { return *list_; }
    devicelist::EditableDeviceList& edit() { return *edit_; }

    // Empties the list and fills it again, as a page rebuild does.
    void rebuild(const std::vector<Row>& rows);

    QString text(int row, int column) const;
    // The point in the list's viewport at the middle of a cell.
    QPoint cellCentre(int row, int column) const;
    // A point in the viewport below the last row.
    QPoint belowRows() const;

private:
    ListSetup setup_;
    QWidget page_;
    QTableWidget* list_ = nullptr;
    std::unique_ptr<devicelist::EditableDeviceList> edit_;
};

}  // namespace kweave::test
